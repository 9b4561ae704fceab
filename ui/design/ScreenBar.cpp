#include "ui/design/ScreenBar.h"

#include <QPainter>

#include <algorithm>

#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/SystemTextStyle.h"
#include "ui/design/TessColors.h"
#include "ui/design/TextLabel.h"

namespace tess {

ScreenBar::ScreenBar(const QString& title, QWidget* parent)
    : QWidget(parent),
      title_(TextLabel::unwrapped(title, systemFont(SystemTextStyle::headline), TessColors::onSurface(),
                                  Qt::AlignCenter, this)) {
    InterfaceStyleSource::forceStyle(this, InterfaceStyle::dark);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    place();
}

QString ScreenBar::title() const { return title_->text(); }

void ScreenBar::setTitle(const QString& title) {
    if (title == title_->text()) return;
    title_->setText(title);
    emit titleChanged(title);
}

void ScreenBar::setLeading(QWidget* control) {
    if (!control) return;
    control->setParent(this);
    leading_ = control;
    place();
    control->show();
}

void ScreenBar::setTrailing(QWidget* control) {
    if (!control) return;
    control->setParent(this);
    trailing_ = control;
    place();
    control->show();
}

QSize ScreenBar::sizeHint() const { return {375, kHeight}; }

void ScreenBar::resizeEvent(QResizeEvent*) { place(); }

void ScreenBar::place() {
    int side = kSidePadding;
    if (trailing_ && !trailing_->isHidden()) {
        const QSize hint = trailing_->sizeHint();
        trailing_->setGeometry(width() - kSidePadding - hint.width(), (height() - hint.height()) / 2, hint.width(),
                               hint.height());
        side = std::max(side, hint.width() + 2 * kSidePadding);
    }
    if (leading_ && !leading_->isHidden()) {
        const QSize hint = leading_->sizeHint();
        leading_->setGeometry(kSidePadding, (height() - hint.height()) / 2, hint.width(), hint.height());
        side = std::max(side, hint.width() + 2 * kSidePadding);
    }
    // The title stays centred on the bar whatever stands at the trailing end.
    title_->setGeometry(side, 0, std::max(0, width() - 2 * side), height());
}

void ScreenBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), TessColors::surface().resolve(this));
}

}  // namespace tess
