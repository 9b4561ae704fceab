#include "ui/streams/StreamChatList.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollBar>

#include "ui/design/AccessibleRowList.h"
#include "ui/design/FlatScrollBar.h"
#include "ui/design/TessColors.h"
#include "ui/streams/StreamChatDelegate.h"
#include "ui/streams/StreamMessageBubble.h"
#include "ui/streams/StreamMessageModel.h"

namespace tess {

StreamChatList::StreamChatList(std::function<void(const std::string&)> copy, QWidget* parent)
    : QListView(parent), copy_(std::move(copy)), model_(new StreamMessageModel(this)),
      delegate_(new StreamChatDelegate(model_, this)) {
    // Before anything below asks for the list's interface. The design system's factory cannot know
    // this list; installing again is harmless.
    QAccessible::installFactory(&StreamChatList::accessibleFactory);
    setModel(model_);
    setItemDelegate(delegate_);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    FlatScrollBar::install(*this);
    setAccessibleName(QStringLiteral("Messages"));
    scroll_.setSingleShot(true);
    scroll_.setInterval(0);
    connect(&scroll_, &QTimer::timeout, this, &StreamChatList::scrollNow);
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, &StreamChatList::closeSelection);
}

namespace {

QString copyAction() { return QStringLiteral("Copy"); }
QString selectAction() { return QStringLiteral("Select Text"); }

}  // namespace

QAccessibleInterface* StreamChatList::accessibleFactory(const QString& className, QObject* object) {
    auto* list = qobject_cast<StreamChatList*>(object);
    if (list == nullptr || className != QLatin1String(staticMetaObject.className())) return nullptr;
    AccessibleRowList::Rows rows;
    rows.model = [list] { return static_cast<QAbstractItemModel*>(list->model_); };
    rows.rect = [list](int row) { return list->visualRect(list->model_->index(row)); };
    rows.current = [] { return -1; };
    rows.text = [list](int row, QAccessible::Text t) {
        const StreamMessage* message = list->model_->message(row);
        if (t == QAccessible::Name) return list->model_->data(list->model_->index(row), Qt::AccessibleTextRole).toString();
        if (t != QAccessible::Description || message == nullptr) return QString();
        // What the bubble shows besides the content: the sender, when named, and its number.
        const QString seq = StreamMessageBubble::seqLine(message->seq);
        return message->sender ? QString::fromStdString(*message->sender) + QStringLiteral(", ") + seq : seq;
    };
    rows.actions = [list](int row) {
        return list->model_->message(row) != nullptr ? QStringList{copyAction(), selectAction()} : QStringList();
    };
    rows.act = [list](int row, const QString& action) {
        if (action == copyAction()) list->copyRow(row);
        if (action == selectAction()) list->openSelection(row);
    };
    return std::make_unique<AccessibleRowList>(list, std::move(rows)).release();
}

void StreamChatList::follow(const std::vector<StreamMessage>& messages, bool isClosed) {
    if (!shownCount_) {
        restart(messages, isClosed);
        return;
    }
    model_->sync(messages, isClosed);
    if (messages.size() != *shownCount_ && !messages.empty()) scrollLater(model_->lastMessageRow());
    if (isClosed && !shownClosed_) scrollLater(model_->closedBannerRow());
    shownCount_ = messages.size();
    shownClosed_ = isClosed;
}

void StreamChatList::restart(const std::vector<StreamMessage>& messages, bool isClosed) {
    scroll_.stop();
    scrollTarget_ = -1;
    model_->reset(messages, isClosed);
    shownCount_ = messages.size();
    shownClosed_ = isClosed;
}

void StreamChatList::scrollLater(int row) {
    if (row < 0) return;
    // The banner comes after every bubble, so a later request for it wins over one for a bubble.
    scrollTarget_ = std::max(scrollTarget_, row);
    scroll_.start();
}

void StreamChatList::scrollNow() {
    if (scrollTarget_ < 0 || scrollTarget_ >= model_->rowCount()) return;
    scrollTo(model_->index(scrollTarget_), QAbstractItemView::PositionAtBottom);
    lastScrollTarget_ = scrollTarget_;
    scrollTarget_ = -1;
}

bool StreamChatList::copyRow(int row) {
    const StreamMessage* message = model_->message(row);
    if (!message) return false;
    if (copy_) copy_(message->content);
    model_->markCopied(row);
    return true;
}

bool StreamChatList::openSelection(int row) {
    if (!model_->message(row)) return false;
    const QModelIndex index = model_->index(row);
    if (selection_ == index) return true;
    closeSelection();
    selection_ = index;
    openPersistentEditor(index);
    if (QPlainTextEdit* editor = selectionEditor()) editor->setFocus(Qt::MouseFocusReason);
    return true;
}

QPlainTextEdit* StreamChatList::selectionEditor() const {
    if (!selection_.isValid()) return nullptr;
    return qobject_cast<QPlainTextEdit*>(indexWidget(selection_));
}

void StreamChatList::closeSelection() {
    if (selection_.isValid()) closePersistentEditor(selection_);
    selection_ = QPersistentModelIndex();
}

void StreamChatList::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (event->button() == Qt::LeftButton && index.isValid()) {
        if (StreamMessageBubble* bubble = delegate_->bubble(index.row())) {
            const int width = delegate_->bubbleWidth();
            const QPointF local = QPointF(at) - QPointF(delegate_->contentOrigin(visualRect(index), index.row()));
            if (bubble->copyRect(width).contains(local)) {
                copyRow(index.row());
            } else if (bubble->contentRect(width).contains(local)) {
                openSelection(index.row());
            }
        }
    }
    QListView::mouseReleaseEvent(event);
}

void StreamChatList::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // A list flowing downwards lays out again only for a new height; bubbles wrap to the width.
    if (event->size().width() != event->oldSize().width()) scheduleDelayedItemsLayout();
}

void StreamChatList::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), TessColors::surface().resolve(this));
    }
    QListView::paintEvent(event);
}

}  // namespace tess
