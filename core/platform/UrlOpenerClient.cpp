#include "core/platform/UrlOpenerClient.h"

#include <utility>

#include "core/foundation/Unimplemented.h"
#include "core/platform/UrlOpener.h"

namespace tess {

UrlOpenerClient UrlOpenerClient::over(std::shared_ptr<UrlOpener> opener) {
    return UrlOpenerClient{
        [opener = std::move(opener)](const std::string& url, std::stop_token) { return opener && opener->open(url); }};
}

UrlOpenerClient UrlOpenerClient::liveValue() {
    return UrlOpenerClient{[](const std::string&, std::stop_token) { return false; }};
}

UrlOpenerClient UrlOpenerClient::testValue() {
    return UrlOpenerClient{[](const std::string&, std::stop_token) -> bool { unimplemented("urlOpener.open"); }};
}

}  // namespace tess
