#pragma once

#include <QAccessible>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include "ui/accessibility/SecretTextMask.h"

namespace tess::testing {

// While it lives, accessibility is on as where a screen reader runs, and every event our widgets
// and Qt's send goes to `handler` instead of a bridge: behind the program's password mask where the
// program installed one, as the bridge is. QAccessible::setActive only tells observers; whether
// widgets send events at all is the platform's switch, turned here through Qt's private API.
class ToolsListening {
public:
    explicit ToolsListening(QAccessible::UpdateHandler handler) : behindMask_(SecretTextMask::isInFront()) {
        previous_ = behindMask_ ? SecretTextMask::setBehind(handler) : QAccessible::installUpdateHandler(handler);
        platform()->setActive(true);
    }
    ~ToolsListening() {
        platform()->setActive(false);
        if (behindMask_) {
            SecretTextMask::setBehind(previous_);
        } else {
            QAccessible::installUpdateHandler(previous_);
        }
    }
    // Off, as on a desktop with no screen reader: the handler stays, to hear that nothing comes.
    void setOn(bool on) { platform()->setActive(on); }
    ToolsListening(const ToolsListening&) = delete;
    ToolsListening& operator=(const ToolsListening&) = delete;

private:
    static QPlatformAccessibility* platform() { return QGuiApplicationPrivate::platformIntegration()->accessibility(); }

    bool behindMask_;
    QAccessible::UpdateHandler previous_ = nullptr;
};

}  // namespace tess::testing
