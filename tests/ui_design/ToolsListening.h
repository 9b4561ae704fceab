#pragma once

#include <QAccessible>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

namespace tess::testing {

// While it lives, accessibility is on as where a screen reader runs, and every event our widgets
// and Qt's send goes to `handler` instead of a bridge. QAccessible::setActive only tells observers;
// whether widgets send events at all is the platform's switch, turned here through Qt's private API.
class ToolsListening {
public:
    explicit ToolsListening(QAccessible::UpdateHandler handler)
        : previous_(QAccessible::installUpdateHandler(handler)) {
        platform()->setActive(true);
    }
    ~ToolsListening() {
        platform()->setActive(false);
        QAccessible::installUpdateHandler(previous_);
    }
    // Off, as on a desktop with no screen reader: the handler stays, to hear that nothing comes.
    void setOn(bool on) { platform()->setActive(on); }
    ToolsListening(const ToolsListening&) = delete;
    ToolsListening& operator=(const ToolsListening&) = delete;

private:
    static QPlatformAccessibility* platform() { return QGuiApplicationPrivate::platformIntegration()->accessibility(); }

    QAccessible::UpdateHandler previous_;
};

}  // namespace tess::testing
