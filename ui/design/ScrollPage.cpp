#include "ui/design/ScrollPage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>

#include "ui/design/FlatScrollBar.h"

namespace tess {

ScrollPage::ScrollPage(QWidget* parent) : QScrollArea(parent), bar_(FlatScrollBar::install(*this)) {
    setFrameShape(QFrame::NoFrame);
    // Tab goes from one control of the page to the next, never to the page as a whole; a control
    // reached that way is scrolled into view all the same.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

void ScrollPage::setPage(QWidget* page) {
    setWidget(page);
    if (page) page->setAutoFillBackground(false);
}

void ScrollPage::layOutNow() {
    if (QWidget* page = widget(); page && page->layout()) page->layout()->activate();
    // What the area waits for before it fits the page to its size again.
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(this, &request);
}

}  // namespace tess
