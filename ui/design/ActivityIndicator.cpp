#include "ui/design/ActivityIndicator.h"

#include <QPainter>

#include "ui/design/ActivitySpinner.h"

namespace tess {

ActivityIndicator::ActivityIndicator(TessColor tint, qreal scale, QWidget* parent)
    : QWidget(parent), tint_(std::move(tint)), scale_(scale), spinner_(new ActivitySpinner(this)) {
    setMinimumSize(40, 40);
}

bool ActivityIndicator::isRunning() const { return spinner_->isRunning(); }

void ActivityIndicator::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    spinner_->setRunning(true);
}

void ActivityIndicator::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    spinner_->setRunning(false);
}

void ActivityIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    spinner_->paint(painter, QRectF(rect()).center(), scale_, tint_.resolve(this));
}

}  // namespace tess
