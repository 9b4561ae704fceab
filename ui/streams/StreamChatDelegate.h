#pragma once

#include <QAbstractItemDelegate>
#include <QPersistentModelIndex>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/foundation/RecentlyUsed.h"
#include "ui/streams/StreamMessageBubble.h"

class QListView;

namespace tess {

class StreamMessageModel;

// Paints the chat list's rows (bubbles, empty state, closed banner) and measures them once per
// message and width. The bubbles measured or drawn lately keep their layouts; a long message drawn
// before it is laid out whole goes on a slice at a time between events, and its row's height
// follows. The only editor it makes is the read-only text over one bubble's content, through which
// that content can be selected.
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
    // The list's width beside the bar's room.
    int room() const;
    // Where a row's own content starts within its rectangle (below the top inset of the first row).
    QPoint contentOrigin(const QRect& rowRect, int row) const;
    // The height of a row's own content at the current width, measured once per message and width.
    int contentHeight(int row) const;
    // The bubble of a message row, kept or made now; null for other rows. It stays valid until as
    // many other bubbles were asked for as are kept, or another stream is shown.
    StreamMessageBubble* bubble(int row) const;

    // How many bubbles keep their layouts: more than a screen shows, a few of a long chat's rows.
    static constexpr std::size_t kKeptBubbles = 64;

private:
    int rowHeight(int row) const;
    void layOutLater(const QModelIndex& index) const;
    void layOutMore();

    const StreamMessageModel* model_;
    QListView* view_;
    mutable RecentlyUsed<std::int64_t, StreamMessageBubble> bubbles_{kKeptBubbles};
    // Rows drawn before their bubble was laid out whole, waiting for the next slice.
    mutable std::vector<QPersistentModelIndex> growing_;
};

}  // namespace tess
