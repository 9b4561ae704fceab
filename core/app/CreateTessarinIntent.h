#pragma once

#include <functional>
#include <string_view>

namespace tess {

// "Create a Tessarin": opens the app's own compose link, which then travels the normal link path.
struct CreateTessarinIntent {
    CreateTessarinIntent() = delete;

    static constexpr std::string_view kTitle = "Create a Tessarin";
    static constexpr bool kOpenAppWhenRun = false;
    static constexpr std::string_view kComposeURL = "tessarin://compose";

    // Hands the compose link to `open`; whether it was opened is not reported.
    static void perform(const std::function<void(std::string_view url)>& open);
};

}  // namespace tess
