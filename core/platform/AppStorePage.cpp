#include "core/platform/AppStorePage.h"

#include "core/BuildConfig.h"

namespace tess {

std::optional<std::string> AppStorePage::subscriptionsURL() const {
    if (host.empty()) return std::nullopt;
    return "itms-apps://" + host + "/account/subscriptions";
}

AppStorePage AppStorePage::liveValue() { return AppStorePage{build::kAppStoreHost}; }

AppStorePage AppStorePage::testValue() { return AppStorePage{}; }

}  // namespace tess
