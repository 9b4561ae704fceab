#include "ui/design/TessScreen.h"

#include <QPainter>
#include <QVBoxLayout>

#include "ui/design/ScrollPage.h"
#include "ui/design/TessColors.h"

namespace tess {

TessScreen::TessScreen(const std::function<std::unique_ptr<QWidget>()>& content, QWidget* parent)
    : TessScreen(content, QMargins(kHorizontalPadding, kVerticalPadding, kHorizontalPadding, kVerticalPadding), parent) {}

TessScreen::TessScreen(const std::function<std::unique_ptr<QWidget>()>& content, QMargins padding, QWidget* parent)
    : QWidget(parent), scrollArea_(new ScrollPage(this)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scrollArea_);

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
    // The screen paints the background; the page stays see-through.
    scrollArea_->setPage(page.release());
}

void TessScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), TessColors::surface().resolve(this));
}

}  // namespace tess
