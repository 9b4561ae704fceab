#pragma once
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <string>

#include "ui/design/ScreenBar.h"

// Whether a user can reach a control of a screen's bar: where it is drawn, and what a click at its
// centre lands on.
namespace tess::testing {

// The control's rectangle in the bar's coordinates.
inline QRect rectInBar(const ScreenBar& bar, const QWidget& control) {
    return {control.mapTo(&bar, QPoint(0, 0)), control.size()};
}

// Empty when the control is shown whole inside the bar and a click at its centre reaches it; else
// what stands in the way.
inline std::string barReach(const ScreenBar& bar, const QWidget& control) {
    if (!control.isVisible()) return "not shown";
    const QRect inBar = rectInBar(bar, control);
    if (!bar.rect().contains(inBar)) return "outside the bar";
    const QWidget* hit = bar.childAt(inBar.center());
    if (hit != &control && !control.isAncestorOf(hit)) return "another widget is under its centre";
    return {};
}

// A left click at the control's centre, sent to whatever the bar has there, as the mouse does.
inline void clickInBar(ScreenBar& bar, const QWidget& control) {
    const QPoint centre = rectInBar(bar, control).center();
    QWidget* hit = bar.childAt(centre);
    if (!hit) hit = &bar;
    const QPointF at = hit->mapFrom(&bar, centre);
    const QPointF global = bar.mapToGlobal(centre);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(hit, &press);
    QApplication::sendEvent(hit, &release);
}

}  // namespace tess::testing
