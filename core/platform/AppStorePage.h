#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tess {

// Where the app store's subscription page lives. The desktop has no app store of its own: unless
// a store host is configured there is no such page, and nothing is handed to the opener.
struct AppStorePage {
    std::string host;   // empty: there is no store

    // "itms-apps://<host>/account/subscriptions", or nothing without a host.
    std::optional<std::string> subscriptionsURL() const;

    static constexpr std::string_view dependencyKey = "appStorePage";
    static AppStorePage liveValue();   // the build's store host
    static AppStorePage testValue();   // no store
};

}  // namespace tess
