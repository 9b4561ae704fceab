#include "ui/payments/PurchasingView.h"

#include <QPainter>
#include <QVBoxLayout>

#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/TextLabel.h"

namespace tess {

namespace {
constexpr qreal kScale = 1.4;
}

PurchasingView::PurchasingView(QWidget* parent) : QWidget(parent), spinner_(this), indicator_(new QWidget) {
    auto* column = new QVBoxLayout(this);
    column->setSpacing(20);
    column->addStretch(1);
    indicator_->setFixedHeight(static_cast<int>(ActivitySpinner::kDiameter * kScale) + 1);
    column->addWidget(indicator_);
    column->addWidget(new TextLabel(tr("Processing with Apple…"), TessFont::caption(), TessColors::onSurfaceVar(),
                                    Qt::AlignHCenter));
    column->addStretch(1);
    spinner_.setRunning(true);
}

void PurchasingView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    spinner_.paint(painter, QRectF(indicator_->geometry()).center(), kScale, TessColors::primary().resolve(this));
}

}  // namespace tess
