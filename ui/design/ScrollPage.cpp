#include "ui/design/ScrollPage.h"

#include "ui/design/FlatScrollBar.h"

namespace tess {

ScrollPage::ScrollPage(QWidget* parent) : QScrollArea(parent), bar_(FlatScrollBar::install(*this)) {
    setFrameShape(QFrame::NoFrame);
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
