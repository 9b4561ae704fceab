#include "ui/accessibility/FocusRepeats.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace tess {
namespace {

struct LastFocus {
    QPointer<QObject> object;
    int child = -1;
};

// Qt's update handler is one function for the whole program: what it heard last is kept beside it.
LastFocus& last() {
    static LastFocus focus;
    return focus;
}

// Said again once the focus has been elsewhere, or nowhere, in between.
void forgetOnEveryMove() {
    static bool watching = false;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (watching || app == nullptr) return;
    QObject::connect(app, &QApplication::focusChanged, app, [] { last() = {}; });
    watching = true;
}

// Qt's last resort for a page turned to with no control of its own.
bool bareContainer(const QWidget& widget) { return widget.focusPolicy() == Qt::NoFocus && widget.focusProxy() == nullptr; }

// Told late: the focus moved on (a page turned as it landed) before Qt said it had landed.
bool movedOn(const QWidget& widget) { return QApplication::focusWidget() != &widget; }

}  // namespace

bool FocusRepeats::drops(QAccessibleEvent& event) {
    if (event.type() == QAccessible::StateChanged) {
        // A window coming or going is said with its focus again, as it should be.
        if (static_cast<QAccessibleStateChangeEvent&>(event).changedStates().active) last() = {};
        return false;
    }
    if (event.type() != QAccessible::Focus) return false;
    forgetOnEveryMove();
    QObject* object = event.object();
    const int child = event.child();
    // A window's own focus, and a control's child, are said as they come.
    if (const auto* widget = qobject_cast<const QWidget*>(object); widget && !widget->isWindow() && child < 0) {
        if (bareContainer(*widget) || movedOn(*widget)) return true;
    }
    if (object != nullptr && last().object == object && last().child == child) return true;
    last() = {object, child};
    return false;
}

}  // namespace tess
