#pragma once
#include <QApplication>
#include <QScrollArea>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

// Whether a user can bring each control of a window into view at the window's size now.
namespace tess::testing {

// Where `control` can be brought into view in `window`: each widget above it holds it whole, but
// for a scroll area's page, which holds it within the area's width and is scrolled to it. An empty
// text when it can; otherwise which widget cuts it off.
inline std::string unreachable(const QWidget& window, const QWidget& control) {
    QRect at(QPoint(0, 0), control.size());
    for (const QWidget* inner = &control; inner != &window; inner = inner->parentWidget()) {
        const QWidget* parent = inner->parentWidget();
        if (parent == nullptr) return "not in the window";
        const auto* scroll = qobject_cast<const QScrollArea*>(parent->parentWidget());
        if (scroll != nullptr && scroll->viewport() == parent && scroll->widget() == inner) {
            if (!QRect(0, 0, parent->width(), inner->height()).contains(at)) return "past the page's width";
            at = QRect(at.x(), 0, at.width(), std::min(at.height(), parent->height()));
            continue;
        }
        at.translate(inner->pos());
        if (!parent->rect().contains(at)) return std::string("cut off by ") + parent->metaObject()->className();
    }
    return {};
}

// Every control a user can reach by keyboard or pointer on the window's screen now.
inline void expectEveryControlReachable(const QWidget& window, const std::string& screen) {
    SCOPED_TRACE(screen);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    int controls = 0;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window) || (widget->focusPolicy() & Qt::TabFocus) == 0) continue;
        ++controls;
        const std::string name = widget->accessibleName().isEmpty() ? widget->metaObject()->className()
                                                                     : widget->accessibleName().toStdString();
        EXPECT_EQ(unreachable(window, *widget), "") << name << " at " << widget->mapTo(&window, QPoint(0, 0)).x() << ","
                                                   << widget->mapTo(&window, QPoint(0, 0)).y() << " "
                                                   << widget->width() << "x" << widget->height();
    }
    EXPECT_GT(controls, 0);
}

}  // namespace tess::testing
