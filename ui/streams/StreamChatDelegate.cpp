#include "ui/streams/StreamChatDelegate.h"

#include <QFontMetricsF>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "ui/design/ReadableColumn.h"
#include "ui/design/SystemSymbol.h"
#include "ui/design/SystemTextStyle.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/streams/StreamMessageModel.h"

namespace tess {
namespace {

using Kind = StreamMessageModel::RowKind;

constexpr qreal kEmptyTopInset = 48;
constexpr qreal kEmptySymbolSize = 28;
constexpr qreal kEmptySpacing = 8;
constexpr qreal kBannerInset = 12;
constexpr qreal kBannerSpacing = 6;

QString waitingText() { return QStringLiteral("Waiting for messages…"); }
QString closedText() { return QStringLiteral("Stream closed — all data destroyed"); }

qreal emptyStateHeight() {
    return kEmptyTopInset + kEmptySymbolSize + kEmptySpacing + QFontMetricsF(TessFont::caption()).lineSpacing();
}

qreal bannerHeight() { return 2 * kBannerInset + QFontMetricsF(TessFont::caption()).lineSpacing(); }

void paintEmptyState(QPainter& painter, const QRectF& area, const QWidget* where) {
    const QColor dim = TessColors::onSurfaceDim().resolve(where);
    const QRectF symbol(area.center().x() - kEmptySymbolSize / 2, area.top() + kEmptyTopInset, kEmptySymbolSize,
                        kEmptySymbolSize);
    SystemSymbol::paint(painter, symbol, QStringLiteral("waveform"), dim);
    painter.setFont(TessFont::caption());
    painter.setPen(dim);
    const QRectF text(area.left(), symbol.bottom() + kEmptySpacing, area.width(),
                      QFontMetricsF(TessFont::caption()).lineSpacing());
    painter.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, waitingText());
}

void paintClosedBanner(QPainter& painter, const QRectF& area, const QWidget* where) {
    const QColor dim = TessColors::onSurfaceDim().resolve(where);
    const QFontMetricsF metrics(TessFont::caption());
    const qreal side = QFontMetricsF(systemFont(SystemTextStyle::caption)).height();
    const qreal textWidth = metrics.horizontalAdvance(closedText());
    const qreal left = area.center().x() - (side + kBannerSpacing + textWidth) / 2;
    const qreal middle = area.top() + kBannerInset + metrics.lineSpacing() / 2;
    SystemSymbol::paint(painter, QRectF(left, middle - side / 2, side, side), QStringLiteral("lock.fill"), dim);
    painter.setFont(TessFont::caption());
    painter.setPen(dim);
    painter.drawText(QRectF(left + side + kBannerSpacing, middle - metrics.lineSpacing() / 2, textWidth + 1,
                            metrics.lineSpacing()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, closedText());
}

}  // namespace

StreamChatDelegate::StreamChatDelegate(const StreamMessageModel* model, QListView* view)
    : QAbstractItemDelegate(view), model_(model), view_(view) {
    // Ids are unique only within one stream.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        bubbles_.clear();
        growing_.clear();
    });
}

// The width left once the scroll bar's room is taken, whether or not the bar shows: the bar coming
// into view then never makes every held message be measured again.
int StreamChatDelegate::barRoom() const {
    return view_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view_->verticalScrollBar());
}

int StreamChatDelegate::room() const { return view_->width() - 2 * view_->frameWidth() - barRoom(); }

// On a wide list the messages keep the readable column, centred.
int StreamChatDelegate::bubbleWidth() const {
    return std::clamp(room() - 2 * kSideInset, 1, ReadableColumn::kWidth);
}

int StreamChatDelegate::contentHeight(int row) const {
    switch (model_->kind(row)) {
        case Kind::emptyState: return static_cast<int>(std::ceil(emptyStateHeight()));
        case Kind::closedBanner: return static_cast<int>(std::ceil(bannerHeight()));
        case Kind::message: break;
    }
    const int width = bubbleWidth();
    if (std::optional<int> cached = model_->cachedHeight(row, width)) return *cached;
    StreamMessageBubble* message = bubble(row);
    const int height = message ? static_cast<int>(message->height(width)) : 0;
    model_->cacheHeight(row, width, height);
    return height;
}

StreamMessageBubble* StreamChatDelegate::bubble(int row) const {
    const StreamMessage* message = model_->message(row);
    if (!message) return nullptr;
    return &bubbles_.get(message->id, [&] { return StreamMessageBubble(*message); });
}

void StreamChatDelegate::layOutLater(const QModelIndex& index) const {
    if (std::find(growing_.begin(), growing_.end(), index) != growing_.end()) return;
    if (growing_.empty()) QTimer::singleShot(0, this, &StreamChatDelegate::layOutMore);
    growing_.emplace_back(index);
}

// One more slice of each bubble drawn unfinished. Those still in view are drawn again, and so
// come back here until they are complete.
void StreamChatDelegate::layOutMore() {
    const std::vector<QPersistentModelIndex> growing = std::move(growing_);
    growing_.clear();
    const int width = bubbleWidth();
    for (const QPersistentModelIndex& index : growing) {
        if (!index.isValid()) continue;
        StreamMessageBubble* grown = bubble(index.row());
        if (!grown || !grown->layOutMore(width)) continue;
        const int height = static_cast<int>(grown->height(width));
        if (model_->cachedHeight(index.row(), width) != height) {
            model_->cacheHeight(index.row(), width, height);
            emit sizeHintChanged(index);
        }
    }
    view_->viewport()->update();
}

int StreamChatDelegate::rowHeight(int row) const {
    const int last = model_->rowCount() - 1;
    const int above = row == 0 ? kTopInset : 0;
    const int below = row < last ? kRowSpacing
                                 : (model_->closedBannerRow() >= 0 ? kBottomInsetClosed : kBottomInsetOpen);
    return above + contentHeight(row) + below;
}

QPoint StreamChatDelegate::contentOrigin(const QRect& rowRect, int row) const {
    // Without the bar its room is shared by both sides, so the bubbles stay centred.
    const int shift = view_->verticalScrollBar()->isVisible() ? 0 : barRoom() / 2;
    const int side = std::max(kSideInset, (room() - bubbleWidth()) / 2);
    return {rowRect.left() + side + shift, rowRect.top() + (row == 0 ? kTopInset : 0)};
}

QSize StreamChatDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    return {view_->viewport()->width(), rowHeight(index.row())};
}

void StreamChatDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int row = index.row();
    const QPoint origin = contentOrigin(option.rect, row);
    const QRectF area(origin, QSizeF(bubbleWidth(), contentHeight(row)));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    switch (model_->kind(row)) {
        case Kind::emptyState: paintEmptyState(*painter, area, view_); break;
        case Kind::closedBanner: paintClosedBanner(*painter, area, view_); break;
        case Kind::message:
            if (StreamMessageBubble* message = bubble(row)) {
                message->paint(*painter, area.topLeft(), area.width(), model_->isCopied(row), view_,
                               QRectF(view_->viewport()->rect()));
                // What is in view is drawn from what is laid out so far; the rest follows between events.
                if (!message->isComplete(area.width())) layOutLater(index);
            }
            break;
    }
    painter->restore();
}

QWidget* StreamChatDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    if (model_->kind(index.row()) != Kind::message) return nullptr;
    auto* editor = new QPlainTextEdit(parent);
    editor->setReadOnly(true);
    editor->setFrameShape(QFrame::NoFrame);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    editor->setFont(TessFont::body());
    editor->document()->setDocumentMargin(0);
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, TessColors::surfaceVariant().resolve(view_));
    palette.setColor(QPalette::Text, TessColors::onSurface().resolve(view_));
    editor->setPalette(palette);
    editor->setAccessibleName(QStringLiteral("Message text"));
    return editor;
}

void StreamChatDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* text = qobject_cast<QPlainTextEdit*>(editor);
    const StreamMessage* message = model_->message(index.row());
    if (text && message) text->setPlainText(QString::fromStdString(message->content));
}

void StreamChatDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {
    // Read-only: nothing is written back.
}

void StreamChatDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const {
    StreamMessageBubble* message = bubble(index.row());
    if (!message) return;
    const QRectF content = message->contentRect(bubbleWidth());
    const QPoint origin = contentOrigin(option.rect, index.row());
    editor->setGeometry(content.translated(origin).toAlignedRect());
}

}  // namespace tess
