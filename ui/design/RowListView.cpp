#include "ui/design/RowListView.h"

#include "ui/design/AccessibleControls.h"
#include "ui/design/AccessibleRowList.h"
#include "ui/design/FlatScrollBar.h"
#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/ReadableColumn.h"
#include "ui/design/MenuItemFocus.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace tess {

RowListView::RowListView(QWidget* parent) : QAbstractScrollArea(parent) {
    scrollBar_ = FlatScrollBar::install(*this);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    prefetch_.setSingleShot(true);
    prefetch_.setInterval(kPrefetchDelay);
    connect(&prefetch_, &QTimer::timeout, this, [this] { prefetchPictures(); });
}

QAccessibleInterface* RowListView::accessibleFactory(const QString& className, QObject* object) {
    // The list has no meta-object of its own: it is asked for as the scroll area it is.
    auto* list = dynamic_cast<RowListView*>(object);
    if (list == nullptr || className != QLatin1String(QAbstractScrollArea::staticMetaObject.className())) return nullptr;
    AccessibleRowList::Rows rows;
    rows.model = [list] { return list->model_; };
    rows.rect = [list](int row) { return list->rowRect(row); };
    rows.current = [list] { return list->currentRow(); };
    rows.actions = [list](int) {
        QStringList names{QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::setFocusAction()};
        if (list->menu_) names << QAccessibleActionInterface::showMenuAction();
        return names;
    };
    rows.act = [list](int row, const QString& action) {
        if (AccessibleControls::blockedByModal(*list)) return;
        if (action == QAccessibleActionInterface::pressAction()) {
            AccessibleControls::actLater(*list, [list, row] { list->activateRow(row); });
        }
        if (action == QAccessibleActionInterface::setFocusAction()) {
            list->setFocus(Qt::OtherFocusReason);
            list->setCurrentRow(row);
        }
        if (action == QAccessibleActionInterface::showMenuAction()) {
            AccessibleControls::actLater(*list, [list, row] { list->openMenu(row); });
        }
    };
    return std::make_unique<AccessibleRowList>(list, std::move(rows)).release();
}

void RowListView::activateRow(int row) {
    if (row < 0 || row >= rowCount()) return;
    setCurrentRow(row);
    // The action may take the list away: nothing of it is touched after.
    if (activate_) activate_(row);
}

void RowListView::openMenu(int row) {
    if (!menu_ || row < 0 || row >= rowCount()) return;
    setCurrentRow(row);
    const MenuItemFocus focus;
    menu_(row, viewport()->mapToGlobal(rowRect(row).center()));
}

void RowListView::setModel(QAbstractItemModel* model, int rowHeight, PaintRow paintRow) {
    model_ = model;
    rowHeight_ = std::max(1, rowHeight);
    paintRow_ = std::move(paintRow);
    connect(model_, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { rowsRemoved(first, last); });
    connect(model_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { rowsInserted(first, last); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { modelReset(); });
    modelReset();
}

int RowListView::rowCount() const { return model_ ? model_->rowCount() : 0; }

void RowListView::setCurrentRow(int row) {
    const int next = row >= 0 && row < rowCount() ? row : -1;
    if (next == current_) return;
    current_ = next;
    if (current_ >= 0) ensureVisible(current_);
    viewport()->update();
    AccessibleRowList::announceCurrent(this, current_);
}

QRect RowListView::column() const { return ReadableColumn::within(viewport()->rect(), kRowPadding); }

QRect RowListView::rowRect(int row) const {
    const QRect across = column();
    return {across.x(), margin_ + row * rowHeight_ - verticalScrollBar()->value(), across.width(), rowHeight_};
}

int RowListView::rowAt(const QPoint& point) const {
    const int y = point.y() + verticalScrollBar()->value() - margin_;
    const QRect across = column();
    if (y < 0 || point.x() < across.left() || point.x() > across.right()) return -1;
    const int row = y / rowHeight_;
    return row < rowCount() ? row : -1;
}

void RowListView::setVerticalMargins(int margin) {
    margin_ = std::max(0, margin);
    updateScrollRange();
}

void RowListView::setRowState(std::function<int(int row)> state) {
    rowState_ = std::move(state);
    viewport()->update();
}

void RowListView::setBackground(TessColor color) {
    background_ = color;
    scrollBar_->setBackground(color);
    std::fill(pictures_.begin(), pictures_.end(), Picture{});
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->update();
}

void RowListView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), background_.resolve(this));
    if (!paintRow_) return;
    dropPicturesIfTheLookChanged();
    const int top = verticalScrollBar()->value() - margin_;
    const int first = std::max(0, top / rowHeight_);
    const int last = std::min(rowCount() - 1, (top + viewport()->height()) / rowHeight_);
    for (int row = first; row <= last; ++row) {
        if (!rowRect(row).intersects(event->rect())) continue;
        if (row == current_ && focusRing_.shownOn(*this)) {
            // The focused row is drawn as it is; its picture stays the plain one.
            QStyleOptionViewItem option;
            option.initFrom(this);
            option.widget = this;
            option.rect = rowRect(row);
            option.state = QStyle::State_Enabled | QStyle::State_HasFocus;
            paintRow_(painter, option, row);
            FocusRing::paint(painter, {.area = QRectF(option.rect)}, this);
        } else {
            painter.drawPixmap(rowRect(row).topLeft(), picture(row));
        }
    }
    prefetch_.start();  // once painting has been quiet for a moment
}

const QPixmap& RowListView::picture(int row) {
    Picture& kept = pictures_.at(static_cast<std::size_t>(row));
    const int state = rowState_ ? rowState_(row) : 0;
    if (!kept.pixmap.isNull() && kept.state == state) return kept.pixmap;
    kept.state = state;
    QPixmap& slot = kept.pixmap;
    const qreal ratio = devicePixelRatioF();
    slot = QPixmap(QSize(column().width(), rowHeight_) * ratio);
    slot.setDevicePixelRatio(ratio);
    // On the list's own background a picture is opaque, and drawing it is a plain copy.
    slot.fill(background_.resolve(this));
    QPainter painter(&slot);
    // Set up as a painter on the list itself is, so a picture and a row drawn in place look alike.
    painter.setPen(viewport()->palette().color(viewport()->foregroundRole()));
    painter.setFont(viewport()->font());
    QStyleOptionViewItem option;
    option.initFrom(this);
    option.widget = this;
    option.rect = QRect(0, 0, column().width(), rowHeight_);
    option.state = QStyle::State_Enabled;
    paintRow_(painter, option, row);
    return slot;
}

void RowListView::dropPicturesIfTheLookChanged() {
    const Look look{column().width(), devicePixelRatioF(), InterfaceStyleSource::styleFor(this)};
    if (look == look_) return;
    look_ = look;
    std::fill(pictures_.begin(), pictures_.end(), Picture{});
}

// Draws the rows just beyond the edges ahead of time, so that a row coming into sight (after a
// removal above it, or a small scroll) is only copied.
void RowListView::prefetchPictures() {
    if (!paintRow_ || rowCount() == 0 || !isVisible()) return;
    dropPicturesIfTheLookChanged();
    const int top = verticalScrollBar()->value() - margin_;
    const int first = std::max(0, top / rowHeight_);
    const int last = std::min(rowCount() - 1, (top + viewport()->height()) / rowHeight_);
    for (int row : {first - 1, last + 1, last + 2}) {
        if (row >= 0 && row < rowCount()) (void)picture(row);
    }
}

void RowListView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

void RowListView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // The pictures were drawn with the palette and font as they were.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
        for (Picture& picture : pictures_) picture.pixmap = QPixmap();
        viewport()->update();
    }
}

void RowListView::scrollContentsBy(int, int) { viewport()->update(); }

void RowListView::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton ? rowAt(event->position().toPoint()) : -1;
    if (pressed_ >= 0) setCurrentRow(pressed_);
    event->accept();
}

void RowListView::mouseReleaseEvent(QMouseEvent* event) {
    const int row = event->button() == Qt::LeftButton ? rowAt(event->position().toPoint()) : -1;
    const bool click = row >= 0 && row == pressed_;
    pressed_ = -1;
    event->accept();
    if (click) activateRow(row);
}

void RowListView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            event->accept();
            if (current_ >= 0) askToDelete(current_);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            event->accept();
            // The action may take the list away: nothing of it is touched after.
            if (activate_ && current_ >= 0) activate_(current_);
            return;
        default: break;
    }
    const int target = rowForKey(event->key());
    if (target == kNoKey) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // A list clicked into and then walked by key shows where the keys are.
    focusRing_.keyboardUsed(*this);
    setCurrentRow(target);
    viewport()->update();
    event->accept();
}

int RowListView::rowForKey(int key) const {
    const int last = rowCount() - 1;
    const int page = std::max(1, viewport()->height() / rowHeight_);
    switch (key) {
        case Qt::Key_Up: return std::max(0, current_ - 1);
        case Qt::Key_Down: return std::min(last, current_ + 1);
        case Qt::Key_PageUp: return std::max(0, current_ - page);
        case Qt::Key_PageDown: return std::min(last, std::max(0, current_) + page);
        case Qt::Key_Home: return 0;
        case Qt::Key_End: return last;
        default: return kNoKey;
    }
}

void RowListView::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    const bool byKey = event->reason() == QContextMenuEvent::Keyboard;
    // The scroll area hands the viewport's event on in the viewport's coordinates.
    const int row = byKey ? current_ : rowAt(event->pos());
    if (!menu_ || row < 0) return;
    if (!byKey) {
        setCurrentRow(row);
        menu_(row, event->globalPos());
        return;
    }
    const MenuItemFocus focus;
    menu_(row, viewport()->mapToGlobal(rowRect(row).center()));
}

void RowListView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    if (current_ < 0 && rowCount() > 0) current_ = 0;
    viewport()->update();
    // After Qt's own word that the list took the focus, which comes once this returns: the reader
    // is then on the current row, and Down goes on to the next. A dialog's focus-in before its
    // window is active is no focus yet; the activation's own comes after.
    if (!hasFocus()) return;
    QMetaObject::invokeMethod(this, [this] { AccessibleRowList::announceCurrent(this, current_); }, Qt::QueuedConnection);
}

void RowListView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void RowListView::rowsRemoved(int first, int last) {
    pictures_.erase(pictures_.begin() + first, pictures_.begin() + last + 1);
    const int oldCurrent = current_;
    if (current_ > last) current_ -= last - first + 1;
    else if (current_ >= first) current_ = std::min(first, rowCount() - 1);
    if (pressed_ >= first) pressed_ = -1;
    const int before = verticalScrollBar()->value();
    updateScrollRange();
    const int top = rowRect(first).top();
    if (verticalScrollBar()->value() != before || top < 0 || !viewport()->testAttribute(Qt::WA_OpaquePaintEvent)) {
        viewport()->update();
        return;
    }
    // The rows below move up: copy what is drawn, and draw only what comes into sight.
    const int shift = (last - first + 1) * rowHeight_;
    viewport()->scroll(0, -shift, QRect(0, top, viewport()->width(), viewport()->height() - top));
    if (oldCurrent >= 0 && hasFocus()) viewport()->update(rowRect(current_));
}

void RowListView::rowsInserted(int first, int last) {
    pictures_.insert(pictures_.begin() + first, static_cast<std::size_t>(last - first + 1), Picture{});
    if (current_ >= first) current_ += last - first + 1;
    updateScrollRange();
    viewport()->update();
}

void RowListView::modelReset() {
    pictures_.assign(static_cast<std::size_t>(rowCount()), Picture{});
    current_ = hasFocus() && rowCount() > 0 ? 0 : -1;
    pressed_ = -1;
    updateScrollRange();
    viewport()->update();
}

void RowListView::updateScrollRange() {
    const int content = 2 * margin_ + rowCount() * rowHeight_;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, content - viewport()->height()));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(rowHeight_ / 4 + 1);
}

void RowListView::ensureVisible(int row) {
    const int top = margin_ + row * rowHeight_;
    QScrollBar* bar = verticalScrollBar();
    if (top < bar->value()) bar->setValue(top);
    else if (top + rowHeight_ > bar->value() + viewport()->height()) bar->setValue(top + rowHeight_ - viewport()->height());
}

void RowListView::askToDelete(int row) {
    if (confirmation_ || !askDelete_) return;
    std::optional<DeleteRequest> request = askDelete_(row);
    if (!request) return;
    // The request holds what to delete (not the row's position): the list may change meanwhile.
    confirmation_ = ConfirmationDialog::open(this, request->texts,
                                             [this, confirmed = std::move(request->confirmed)](bool yes) {
                                                 confirmation_ = nullptr;
                                                 if (yes && confirmed) confirmed();
                                             });
}

}  // namespace tess
