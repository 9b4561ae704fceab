#pragma once

#include <QAbstractScrollArea>
#include <QPixmap>
#include <QTimer>

#include <chrono>

#include <functional>
#include <optional>
#include <vector>

#include "core/design/InterfaceStyle.h"
#include "ui/design/TessColor.h"

#include "ui/design/ConfirmationDialog.h"
#include "ui/design/FocusRing.h"

class QAbstractItemModel;
class QAccessibleInterface;
class QMessageBox;
class QStyleOptionViewItem;

namespace tess {

class FlatScrollBar;

// A list of custom-painted rows of one height over the screen's own background. It paints only
// the rows in sight, keeps each row's picture (and, once idle, that of the row just beyond either
// edge), and follows its model's removals row by row, so a change costs the same at any length. A click, Return or Space on a row activates it, the context menu (right click or the
// menu key) opens the row's menu, the arrow keys move the focused row, and Delete or Backspace on
// the focused row asks before the row is deleted.
class RowListView : public QAbstractScrollArea {
public:
    using PaintRow = std::function<void(QPainter&, const QStyleOptionViewItem&, int row)>;

    // What Delete or Backspace on a row asks, and what runs once the user confirms.
    struct DeleteRequest {
        ConfirmationDialog::Texts texts;
        std::function<void()> confirmed;
    };

    static constexpr std::chrono::milliseconds kPrefetchDelay{30};
    // What rows keep on either side of their content; on a wide list they lie in the readable
    // column (ReadableColumn), centred, with the list's background beside them.
    static constexpr int kRowPadding = 16;

    explicit RowListView(QWidget* parent = nullptr);

    // The rows are the model's; `paintRow` draws one into the option's rectangle.
    void setModel(QAbstractItemModel* model, int rowHeight, PaintRow paintRow);
    void onActivate(std::function<void(int row)> activate) { activate_ = std::move(activate); }
    void onMenu(std::function<void(int row, const QPoint& globalPos)> menu) { menu_ = std::move(menu); }
    // `ask` gives the request for a row, or none when that row cannot be deleted.
    void onDeleteKey(std::function<std::optional<DeleteRequest>(int row)> ask) { askDelete_ = std::move(ask); }
    // What a row's picture shows besides its model value and the look (such as whether it has
    // expired by now), asked each time the row is drawn: a kept picture of another state is
    // drawn again.
    void setRowState(std::function<int(int row)> state);

    // What a click on the row does: makes it current and activates it.
    void activateRow(int row);
    // Opens the row's menu beside it, as the menu key does.
    void openMenu(int row);
    // The list and its rows to assistive tools (a QAccessible factory).
    static QAccessibleInterface* accessibleFactory(const QString& className, QObject* object);

    int rowCount() const;
    // The focused row, or -1.
    int currentRow() const { return current_; }
    void setCurrentRow(int row);
    // Where rows lie across the viewport.
    QRect column() const;
    // The row's rectangle in the viewport's coordinates.
    QRect rowRect(int row) const;
    // The row at a point of the viewport, or -1.
    int rowAt(const QPoint& point) const;
    // The open delete confirmation, if any.
    QMessageBox* deleteConfirmation() const { return confirmation_; }
    // Space above the first row and below the last.
    void setVerticalMargins(int margin);
    // What shows around and below the rows and beside the scroll bar's handle (the list paints every
    // pixel of its area, so that a removal moves the rows below by copying them).
    void setBackground(TessColor color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void rowsRemoved(int first, int last);
    void rowsInserted(int first, int last);
    void modelReset();
    void updateScrollRange();
    void ensureVisible(int row);
    void askToDelete(int row);
    static constexpr int kNoKey = -2;
    // Where a moving key takes the focused row, or kNoKey for any other key.
    int rowForKey(int key) const;
    // The row's picture, made now if it has none.
    const QPixmap& picture(int row);
    void dropPicturesIfTheLookChanged();
    void prefetchPictures();

    FlatScrollBar* scrollBar_ = nullptr;
    QAbstractItemModel* model_ = nullptr;
    int rowHeight_ = 1;
    int margin_ = 0;
    int current_ = -1;
    int pressed_ = -1;
    FocusRing focusRing_;
    PaintRow paintRow_;
    std::function<void(int)> activate_;
    std::function<void(int, const QPoint&)> menu_;
    std::function<std::optional<DeleteRequest>(int)> askDelete_;
    QMessageBox* confirmation_ = nullptr;

    struct Look {
        int width = -1;
        qreal devicePixelRatio = 0;
        InterfaceStyle style = InterfaceStyle::light;
        bool operator==(const Look&) const = default;
    };
    Look look_;
    struct Picture {
        QPixmap pixmap;  // null until drawn
        int state = 0;
    };
    std::vector<Picture> pictures_;  // one per row
    std::function<int(int)> rowState_;
    QTimer prefetch_;
    TessColor background_{QColor(Qt::transparent)};
};

}  // namespace tess
