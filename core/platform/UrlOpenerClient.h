#pragma once

#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>

namespace tess {

class UrlOpener;

// The URL opener as a dependency, for effects that hand a page to the desktop. Called from effect
// work; a form whose opener must run on the main thread posts the URL there itself and waits for
// its answer until `stop` is requested.
struct UrlOpenerClient {
    // False when the URL could not be handed on to a program to open it, or `stop` came first.
    std::function<bool(const std::string& url, std::stop_token stop)> open;

    static constexpr std::string_view dependencyKey = "urlOpener";

    // Calls the opener on the calling thread.
    static UrlOpenerClient over(std::shared_ptr<UrlOpener> opener);
    // Without the app's desktop form installed nothing opens.
    static UrlOpenerClient liveValue();
    static UrlOpenerClient testValue();
};

}  // namespace tess
