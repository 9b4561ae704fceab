#pragma once
#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/ui_design/ControlReach.h"
#include "ui/design/ReadableColumn.h"
#include "ui/design/RowListView.h"

// What a user sees of the readable column on a wide window: what they read or use lies in the
// middle of the window, no wider than the column, while grounds and bars span it.
namespace tess::testing {

// The widest padding a screen keeps on either side of its column's content.
inline constexpr int kWidestColumnPadding = 24;

// The part of the window across which content may lie: the column's width and the widest padding
// beside it, centred (worked out here rather than asked of the code under test).
inline QRect columnOf(const QWidget& window) {
    const int width = std::min(window.width(), ReadableColumn::kWidth + 2 * kWidestColumnPadding);
    return {(window.width() - width) / 2, 0, width, window.height()};
}

// Inside a bar that spans the window (a screen's bar, the tab bar, a sheet's own bar named so),
// which keeps its controls at its ends.
inline bool inABar(const QWidget& widget, const QWidget& window) {
    for (const QWidget* up = &widget; up != nullptr && up != &window; up = up->parentWidget()) {
        if (up->inherits("tess::ScreenBar") || up->inherits("tess::TabBar") || up->objectName().endsWith("Bar")) {
            return true;
        }
    }
    return false;
}

// Every control and text the window shows outside its bars lies within the centred column, as do
// the rows of a list spanning the window.
inline void expectContentInTheColumn(const QWidget& window, const std::string& screen) {
    SCOPED_TRACE(screen);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QRect column = columnOf(window);
    ASSERT_LT(column.width(), window.width()) << "the window is wider than the column";
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window) || widget->size().isEmpty() || inABar(*widget, window)) continue;
        if (const auto* list = dynamic_cast<const RowListView*>(widget); list != nullptr && list->rowCount() > 0) {
            const QRect row = list->rowRect(0);
            const QRect at(list->viewport()->mapTo(&window, row.topLeft()), row.size());
            EXPECT_TRUE(at.left() >= column.left() && at.right() <= column.right())
                << "a row of " << reach_detail::describe(window, *list) << " across " << at.left() << ".." << at.right();
        }
        if (qobject_cast<const QAbstractScrollArea*>(widget) != nullptr) continue;
        const bool control = (widget->focusPolicy() & Qt::TabFocus) != 0;
        const auto text = reach_detail::textOf(*widget);
        if (!control && !(text && !text->isEmpty())) continue;
        const QRect at(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        EXPECT_TRUE(column.contains(at)) << reach_detail::describe(window, *widget) << " outside the column "
                                         << column.left() << ".." << column.right();
    }
}

// `control` is no wider than the column's content and centred in the window within a few pixels.
inline void expectCentredInTheColumn(const QWidget& window, const QWidget& control) {
    const QRect at(control.mapTo(&window, QPoint(0, 0)), control.size());
    EXPECT_LE(at.width(), ReadableColumn::kWidth) << reach_detail::describe(window, control);
    EXPECT_NEAR(at.center().x(), window.width() / 2, 4) << reach_detail::describe(window, control);
}

// In the window's picture, within `region` (window coordinates), nothing but `ground` is painted
// beside the column, up to `barRoom` from the right edge (a scroll bar's place); and something is
// painted inside it.
inline void expectPaintedInTheColumn(const QImage& face, const QWidget& window, const QRect& region,
                                     const QColor& ground, int barRoom, const std::string& what) {
    SCOPED_TRACE(what);
    const QRect column = columnOf(window);
    const qreal ratio = face.devicePixelRatio();
    int inside = 0;
    int strays = 0;
    QPoint firstStray;
    for (int y = region.top(); y <= region.bottom(); y += 2) {
        for (int x = region.left(); x <= region.right() - barRoom; ++x) {
            const QColor pixel = face.pixelColor(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
            if (pixel.rgb() == ground.rgb()) continue;
            if (column.contains(x, y)) {
                ++inside;
            } else if (strays++ == 0) {
                firstStray = QPoint(x, y);
            }
        }
    }
    EXPECT_EQ(strays, 0) << "painted beside the column, first at " << firstStray.x() << "," << firstStray.y();
    EXPECT_GT(inside, 0) << "nothing painted in the column";
}

}  // namespace tess::testing
