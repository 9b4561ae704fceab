#include "ui/design/ScreenBar.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/SystemTextStyle.h"
#include "ui/design/TessColors.h"
#include "ui/design/TextLabel.h"

namespace tess {

ScreenBar::ScreenBar(const QString& title, QWidget* parent)
    : QWidget(parent),
      title_(new TextLabel(title, systemFont(SystemTextStyle::headline), TessColors::onSurface(), Qt::AlignCenter, 1,
                           PlainTextBlock::Wrap::anywhere, this)) {
    // One line, cut where the space ends rather than at the last whole word.
    title_->setSingleLine();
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
    leading_ = control;
    adopt(control);
}

void ScreenBar::setTrailing(QWidget* control) {
    if (!control) return;
    trailing_ = control;
    adopt(control);
}

void ScreenBar::adopt(QWidget* control) {
    control->setParent(this);
    control->installEventFilter(this);
    control->show();
    place();
}

bool ScreenBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == leading_ || watched == trailing_) {
        switch (event->type()) {
            // Shown or hidden, even while the bar itself is not on screen.
            case QEvent::ShowToParent:
            case QEvent::HideToParent:
            // A control with a layout of its own whose children changed.
            case QEvent::LayoutRequest: place(); break;
            default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool ScreenBar::event(QEvent* event) {
    // A control without a layout of its own asks here when its text or size changes.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) place();
    return QWidget::event(event);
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
