#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tess {

class UrlOpener;

// The URL opener as a dependency, for effects that hand a page to the desktop. Called from effect
// work; a form whose opener must run on the main thread posts the URL there itself.
struct UrlOpenerClient {
    // False when the URL could not be handed on to be opened.
    std::function<bool(const std::string& url)> open;

    static constexpr std::string_view dependencyKey = "urlOpener";

    // Calls the opener on the calling thread.
    static UrlOpenerClient over(std::shared_ptr<UrlOpener> opener);
    // Without the app's desktop form installed nothing opens.
    static UrlOpenerClient liveValue();
    static UrlOpenerClient testValue();
};

}  // namespace tess
