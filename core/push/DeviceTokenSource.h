#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tess {

class TessarinAppDelegate;

// Where the root reads the push device token to register again after a sign-in: the app
// delegate's last token. Read on the main thread, where the delegate lives.
struct DeviceTokenSource {
    std::function<std::optional<std::string>()> lastDeviceToken;

    static constexpr std::string_view dependencyKey = "deviceTokenSource";

    // The delegate's token while the delegate lives; none afterwards.
    static DeviceTokenSource of(std::weak_ptr<const TessarinAppDelegate> delegate);
    // No delegate installed: there is never a token.
    static DeviceTokenSource liveValue();
    static DeviceTokenSource testValue();
};

}  // namespace tess
