#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tess {

// The settings suite shared with the widget program: the credit balance and the user name it
// shows. The app is its only writer.
struct AppGroupDefaults {
    // Stores "credits" (an integer) and "username" (text). `order` is a nextUniqueStamp() taken
    // when the write was asked for: writes run one at a time, and a write older than one already
    // made is skipped, so an older count never overwrites a newer one. Blocks; call it from
    // effect work. A suite that cannot be written is left as it is and nothing is reported.
    std::function<void(std::int64_t credits, const std::string& username, std::uint64_t order)> write;

    static constexpr std::string_view dependencyKey = "appGroupDefaults";
    // Without the app's settings-file form installed the suite counts as not opened: nothing is written.
    static AppGroupDefaults liveValue();
    static AppGroupDefaults testValue();
};

}  // namespace tess
