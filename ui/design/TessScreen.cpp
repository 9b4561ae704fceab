#include "ui/design/TessScreen.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/design/TessColors.h"

namespace tess {

TessScreen::TessScreen(const std::function<std::unique_ptr<QWidget>()>& content, QWidget* parent)
    : TessScreen(content, QMargins(kHorizontalPadding, kVerticalPadding, kHorizontalPadding, kVerticalPadding), parent) {}

TessScreen::TessScreen(const std::function<std::unique_ptr<QWidget>()>& content, QMargins padding, QWidget* parent)
    : QWidget(parent), scrollArea_(new QScrollArea(this)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scrollArea_);

    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setWidgetResizable(true);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The screen paints the background; the scroll area and its page stay see-through.
    scrollArea_->setAutoFillBackground(false);
    scrollArea_->viewport()->setAutoFillBackground(false);

    auto page = std::make_unique<QWidget>();
    auto* pageLayout = new QVBoxLayout(page.get());
    pageLayout->setContentsMargins(padding);
    if (content) {
        if (auto built = content()) {
            content_ = built.get();
            pageLayout->addWidget(built.release());
        }
    }
    // Short content sits at the top, as in any scrolling page.
    pageLayout->addStretch(1);
    QWidget* const pageWidget = page.release();
    scrollArea_->setWidget(pageWidget);
    // setWidget turns the page's own fill on; the screen's colour must show through.
    pageWidget->setAutoFillBackground(false);
}

void TessScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), TessColors::surface().resolve(this));
}

}  // namespace tess
