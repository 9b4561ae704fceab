#pragma once
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ui/design/ReadableText.h"
#include "ui/design/TextLabel.h"

// Whether a user can bring each control of a window into view at the window's size now, and sees
// it and every text whole and apart from the others.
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

// Every scroll area the window shows with more than it holds moves down by a turn of the wheel
// over it; it is put back at its top afterwards.
inline void expectTheWheelScrollsEachLongPage(QWidget& window, const std::string& screen) {
    SCOPED_TRACE(screen);
    for (QScrollArea* area : window.findChildren<QScrollArea*>()) {
        QScrollBar* bar = area->verticalScrollBar();
        if (!area->isVisibleTo(&window) || bar->maximum() == 0) continue;
        bar->setValue(0);
        const QPointF at(area->viewport()->width() / 2.0, area->viewport()->height() / 2.0);
        QWheelEvent wheel(at, area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &wheel);
        EXPECT_GT(bar->value(), 0) << area->metaObject()->className() << " " << area->objectName().toStdString();
        bar->setValue(0);
    }
}

namespace reach_detail {

// A widget a user reads or uses, and where it lies: in the page of the innermost scroll area
// holding it (whose place follows the scrolling), else in the window; and the part of it the
// window shows now.
struct Placed {
    const QWidget* widget;
    const QWidget* page;  // null: not inside a scroll area's page
    QRect inPage;
    QRect shown;
};

inline Placed place(const QWidget& window, const QWidget& widget) {
    Placed placed{&widget, nullptr, QRect(), QRect(QPoint(0, 0), widget.size())};
    for (const QWidget* inner = &widget; inner != &window && inner->parentWidget() != nullptr;
         inner = inner->parentWidget()) {
        const QWidget* parent = inner->parentWidget();
        placed.shown = placed.shown.translated(inner->pos()) & parent->rect();
        const auto* scroll = qobject_cast<const QScrollArea*>(parent->parentWidget());
        if (placed.page == nullptr && scroll != nullptr && scroll->viewport() == parent && scroll->widget() == inner) {
            placed.page = inner;
        }
    }
    placed.inPage = QRect(widget.mapTo(placed.page != nullptr ? placed.page : &window, QPoint(0, 0)), widget.size());
    return placed;
}

// The text a label shows; none for a widget that is no label.
inline std::optional<QString> textOf(const QWidget& widget) {
    if (const auto* text = qobject_cast<const TextLabel*>(&widget)) return text->text();
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) return label->text();
    return std::nullopt;
}

inline bool isText(const QWidget& widget) { return textOf(widget).has_value(); }

inline std::string describe(const QWidget& window, const QWidget& widget) {
    const QPoint at = widget.mapTo(&window, QPoint(0, 0));
    std::string name = widget.accessibleName().toStdString();
    if (const auto text = textOf(widget)) name = '"' + text->toStdString() + '"';
    if (name.empty()) name = widget.objectName().toStdString();
    return std::string(widget.metaObject()->className()) + " " + name + " at " + std::to_string(at.x()) + "," +
           std::to_string(at.y()) + " " + std::to_string(widget.width()) + "x" + std::to_string(widget.height());
}

// A text over a control beside it that lets clicks through to it: the control's own placeholder.
inline bool isPlaceholderOf(const QWidget& text, const QWidget& control) {
    return isText(text) && text.testAttribute(Qt::WA_TransparentForMouseEvents) &&
           text.parentWidget() == control.parentWidget();
}

// The height the widget's text or control needs at its width.
inline int neededHeight(const QWidget& widget) {
    if (widget.hasHeightForWidth()) return widget.heightForWidth(widget.width());
    return isText(widget) ? widget.sizeHint().height() : widget.minimumSizeHint().height();
}

// A widget that draws its own lines or picture at the width it is given, and asks for the height
// they take there.
inline bool drawsToItsWidth(const QWidget& widget) { return widget.layout() == nullptr && widget.hasHeightForWidth(); }

// A picture of a set size (a symbol, a code): it keeps its size when a layout has too little room,
// and so lies over its neighbours then.
inline bool isSetPicture(const QWidget& widget) {
    const QSizePolicy policy = widget.sizePolicy();
    const bool fixed = widget.minimumSize() == widget.maximumSize() ||
                       (policy.horizontalPolicy() == QSizePolicy::Fixed && policy.verticalPolicy() == QSizePolicy::Fixed);
    return fixed && widget.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
}

}  // namespace reach_detail

// No two controls, texts or pictures the window shows lie over one another, whether in the same
// page (where scrolling brings both into view) or as the window shows them now; every text is given
// the height its lines need at its width, as is every widget that draws to its width, and every
// control at least its least height.
inline void expectNothingOverlapsOrIsCut(const QWidget& window, const std::string& screen) {
    using namespace reach_detail;
    SCOPED_TRACE(screen);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    std::vector<Placed> items;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window) || widget->size().isEmpty()) continue;
        const bool control = (widget->focusPolicy() & Qt::TabFocus) != 0;
        const std::optional<QString> text = textOf(*widget);
        const bool drawn = control || (text && !text->isEmpty()) || drawsToItsWidth(*widget);
        if (drawn) {
            EXPECT_LE(neededHeight(*widget), widget->height()) << "cut: " << describe(window, *widget);
        }
        if (drawn || isSetPicture(*widget)) items.push_back(place(window, *widget));
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            const Placed& a = items[i];
            const Placed& b = items[j];
            if (a.widget->isAncestorOf(b.widget) || b.widget->isAncestorOf(a.widget)) continue;
            if (isPlaceholderOf(*a.widget, *b.widget) || isPlaceholderOf(*b.widget, *a.widget)) continue;
            // A readable text lies over what draws it, by design.
            if (qobject_cast<const ReadableText*>(a.widget) || qobject_cast<const ReadableText*>(b.widget)) continue;
            const bool samePage = a.page == b.page;
            const QRect one = samePage ? a.inPage : a.shown;
            const QRect other = samePage ? b.inPage : b.shown;
            EXPECT_FALSE(one.intersects(other))
                << describe(window, *a.widget) << " overlaps " << describe(window, *b.widget);
        }
    }
}

}  // namespace tess::testing
