#include "ui/design/ScrollPage.h"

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

}  // namespace tess
