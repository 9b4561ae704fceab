#pragma once

#include <QDBusConnection>

#include "core/platform/WidgetCenter.h"

namespace tess {

// Reload requests as the session-bus signal the widget program listens for.
class QtWidgetCenter {
public:
    QtWidgetCenter() = delete;

    static constexpr const char* kPath = "/com/marrowfield/tessarin/WidgetCenter";
    static constexpr const char* kInterface = "com.marrowfield.tessarin.WidgetCenter";
    static constexpr const char* kSignal = "ReloadAllTimelines";

    // Sends on `bus` (the session bus unless told otherwise); a bus that is not connected sends
    // nothing. Call from an effect thread: the session bus is waited for up to about a second.
    static WidgetCenter client();
    static WidgetCenter client(QDBusConnection bus);
};

}  // namespace tess
