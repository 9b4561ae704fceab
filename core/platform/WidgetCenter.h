#pragma once

#include <functional>
#include <string_view>

namespace tess {

// Tells the widget program that the suite changed, so it shows the new values at once.
struct WidgetCenter {
    // Never blocks for long and never fails: without a message bus there is simply no signal.
    std::function<void()> reloadAllTimelines;

    static constexpr std::string_view dependencyKey = "widgetCenter";
    // Without the app's bus form installed there is no bus: nothing is sent.
    static WidgetCenter liveValue();
    static WidgetCenter testValue();
};

}  // namespace tess
