#pragma once

#include <QObject>

#include <functional>
#include <memory>

#include "ui/platform/AccessibilityStatus.h"

namespace tess {

// Turns Qt's accessibility bridge on where the desktop's accessibility is on, and follows the
// desktop while the app runs (a screen reader started or stopped). Qt 6.4's bridge, given its bus
// by the environment, connects without turning itself on (it misses its own connection's signal),
// so the switch calls the bridge's own slot, once its connection is up and only when the bridge is
// not on already. The status is heard on the session bus without the main thread waiting for it.
class AccessibilitySwitch : public QObject {
    Q_OBJECT

public:
    // Main thread, once the application exists. `onAtStart`: what the start's check found;
    // `confirmStatus`: the status is read once more once the session bus is connected (the
    // check read it before the window; a screen reader may have come or gone since).
    // `heard` runs after each status read, on the main thread.
    AccessibilitySwitch(bool onAtStart, bool confirmStatus, std::function<void()> heard = {}, QObject* parent = nullptr);

    // Whether the bridge's connection to its bus is up (only then can the bridge be on).
    static bool bridgeConnected();
    // Turns the bridge on or off when its connection is up; whether it is on afterwards.
    static bool turnBridge(bool on);

    ~AccessibilitySwitch() override;

private:
    void follow(bool connected, bool confirmStatus);

    std::function<void()> heard_;
    std::unique_ptr<AccessibilityStatus> status_;
};

}  // namespace tess
