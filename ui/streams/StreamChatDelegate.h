#pragma once

#include <QAbstractItemDelegate>

class QListView;

namespace tess {

class StreamMessageModel;
class StreamMessageBubble;

// Paints the chat list's rows (bubbles, empty state, closed banner) and measures them once per
// message and width. The only editor it makes is the read-only text over one bubble's content,
// through which that content can be selected.
class StreamChatDelegate : public QAbstractItemDelegate {
public:
    static constexpr int kSideInset = 16;
    static constexpr int kTopInset = 12;
    static constexpr int kRowSpacing = 10;
    static constexpr int kBottomInsetOpen = 84;
    static constexpr int kBottomInsetClosed = 20;

    StreamChatDelegate(const StreamMessageModel* model, QListView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The width a bubble gets in the list as it is now.
    int bubbleWidth() const;
    // What the vertical scroll bar takes when it shows.
    int barRoom() const;
    // Where a row's own content starts within its rectangle (below the top inset of the first row).
    QPoint contentOrigin(const QRect& rowRect, int row) const;
    // The height of a row's own content at the current width, measured once per message and width.
    int contentHeight(int row) const;

private:
    int rowHeight(int row) const;

    const StreamMessageModel* model_;
    QListView* view_;
};

}  // namespace tess
