#include "ui/design/RowListView.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMessageBox>

namespace tess {

RowListView::RowListView(QWidget* parent) : QListView(parent) {
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);  // rows of one height: nothing is measured row by row
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setMouseTracking(false);
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (activate_ && index.isValid()) activate_(index);
    });
}

void RowListView::setVerticalMargins(int margin) { setViewportMargins(0, margin, 0, margin); }

void RowListView::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    switch (event->key()) {
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            event->accept();
            if (current.isValid()) askToDelete(current);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            event->accept();
            if (activate_ && current.isValid()) activate_(current);
            return;
        default: QListView::keyPressEvent(event);
    }
}

void RowListView::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    // The scroll area hands the viewport's event on in the viewport's coordinates.
    const QModelIndex index = event->reason() == QContextMenuEvent::Keyboard ? currentIndex() : indexAt(event->pos());
    if (!menu_ || !index.isValid()) return;
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard
                          ? viewport()->mapToGlobal(visualRect(index).center())
                          : event->globalPos();
    menu_(index, at);
}

void RowListView::askToDelete(const QModelIndex& index) {
    if (confirmation_ || !askDelete_) return;
    std::optional<DeleteRequest> request = askDelete_(index);
    if (!request) return;
    // The request holds what to delete (not the row's position): the list may change meanwhile.
    confirmation_ = ConfirmationDialog::open(this, request->texts,
                                             [this, confirmed = std::move(request->confirmed)](bool yes) {
                                                 confirmation_ = nullptr;
                                                 if (yes && confirmed) confirmed();
                                             });
}

}  // namespace tess
