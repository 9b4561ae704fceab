#include "ui/design/ScrollPage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>

#include "ui/design/FlatScrollBar.h"
#include "ui/design/ReadableColumn.h"

namespace tess {

ScrollPage::ScrollPage(QWidget* parent) : QScrollArea(parent), bar_(FlatScrollBar::install(*this)) {
    setFrameShape(QFrame::NoFrame);
    // Tab goes from one control of the page to the next, never to the page as a whole; a control
    // reached that way is scrolled into view all the same.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A page narrower than the area stands in its middle.
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

void ScrollPage::setPage(QWidget* page) {
    setWidget(page);
    if (page) page->setAutoFillBackground(false);
    keepColumn();
}

void ScrollPage::keepColumn() {
    QWidget* page = widget();
    if (!page) return;
    const QMargins padding = page->layout() ? page->layout()->contentsMargins() : QMargins();
    page->setMaximumWidth(ReadableColumn::kWidth + padding.left() + padding.right());
}

void ScrollPage::resizeEvent(QResizeEvent* event) {
    // The page's padding may have been set after it was shown here.
    keepColumn();
    QScrollArea::resizeEvent(event);
}

void ScrollPage::layOutNow() {
    if (QWidget* page = widget(); page && page->layout()) page->layout()->activate();
    // What the area waits for before it fits the page to its size again.
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(this, &request);
}

}  // namespace tess
