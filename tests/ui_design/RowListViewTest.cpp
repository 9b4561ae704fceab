#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyleOptionViewItem>

#include <memory>

#include "UiTestSupport.h"
#include "ui/design/RowListView.h"
#include "ui/design/TessColors.h"

namespace tess {
namespace {
namespace row_list_view_test {

constexpr int kRowHeight = 40;

// A list of numbered rows, each in its own colour, shown as a window of its own.
struct ShownList {
    explicit ShownList(QStringListModel& model) {
        view.setModel(&model, kRowHeight, [&model](QPainter& painter, const QStyleOptionViewItem& option, int row) {
            const QString text = model.data(model.index(row), Qt::DisplayRole).toString();
            painter.fillRect(option.rect.adjusted(0, 1, 0, -1), QColor::fromHsv(text.toInt() * 37 % 360, 120, 230));
            painter.drawText(option.rect, Qt::AlignCenter, text);
        });
        view.setVerticalMargins(8);
        view.setBackground(TessColors::surface());
        view.resize(200, 300);
        view.show();
        settle();
    }
    static void settle() {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
    // What the window shows now, as kept by its backing store (not painted afresh).
    QImage onScreen() const { return view.screen()->grabWindow(view.winId()).toImage(); }

    RowListView view;
};

QStringList numbers(int count) {
    QStringList rows;
    for (int i = 0; i < count; ++i) rows << QString::number(i);
    return rows;
}

// After removals the window shows what a list freshly opened on the same rows at the same scroll
// position shows, scroll bar included: the rows moved by copying and the bar left alone when its
// handle did not move leave nothing stale behind.
TEST(RowListView, AfterRemovalsTheScreenMatchesAFreshList) {
    struct Case {
        const char* name;
        int rows;
        int scrollTo;  // -1: the end
        std::vector<int> removed;
    };
    const Case cases[] = {
        {"first of many", 200, 0, {0, 0, 0}},
        {"inside the screen", 200, 0, {3, 5}},
        {"above the screen", 200, 400, {1}},
        {"at the end", 200, -1, {199, 150}},
        {"a few more than fit", 12, 0, {0, 2}},
        {"until the bar goes", 9, 0, {0, 0, 4}},
        {"of a few", 2, 0, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mouse the user's last hand, whatever ran before: no ring marks a row in either list.
        QWidget ground;
        ground.show();
        testing::click(ground, QPoint(1, 1));
        QStringListModel model(numbers(c.rows));
        ShownList list(model);
        QScrollBar* bar = list.view.verticalScrollBar();
        bar->setValue(c.scrollTo < 0 ? bar->maximum() : c.scrollTo);
        ShownList::settle();
        for (const int row : c.removed) {
            model.removeRows(row, 1);
            ShownList::settle();
        }
        // Taken before another window shows: losing the focus repaints the list whole.
        const QImage shown = list.onScreen();
        ShownList fresh(model);
        fresh.view.verticalScrollBar()->setValue(bar->value());
        ShownList::settle();
        ASSERT_FALSE(shown.isNull());
        if (shown != fresh.onScreen()) {
            const QDir folder(testing::artifactFolder());
            shown.save(folder.filePath(QStringLiteral("RowListView-after-removals.png")));
            fresh.onScreen().save(folder.filePath(QStringLiteral("RowListView-fresh.png")));
            ADD_FAILURE() << "the list shows something else than a fresh one";
        }
    }
}

}  // namespace row_list_view_test
}  // namespace
}  // namespace tess
