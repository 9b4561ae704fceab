#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tess {

// "Check Tessarin Credits": the count the app last wrote into the widget's suite, with a sentence.
// No store, no service; the suite is only read.
struct CheckCreditsIntent {
    CheckCreditsIntent() = delete;

    static constexpr std::string_view kTitle = "Check Tessarin Credits";

    struct Result {
        std::int64_t value = 0;
        std::string dialog;

        bool operator==(const Result&) const = default;
    };

    // `readCredits` gives the suite's "credits" (0 when never written), or nullopt when the suite
    // cannot be opened, which counts as 0.
    static Result perform(const std::function<std::optional<std::int64_t>()>& readCredits);

    // "You have 1 Tessarin credit." / "You have 0 Tessarin credits."
    static std::string dialog(std::int64_t count);
};

}  // namespace tess
