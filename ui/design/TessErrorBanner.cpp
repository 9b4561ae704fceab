#include "ui/design/TessErrorBanner.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "ui/design/AccessibleAnnouncement.h"
#include "ui/design/ChamferedShape.h"
#include "ui/design/OutlineStroke.h"
#include "ui/design/PlainTextBlock.h"
#include "ui/design/SystemSymbol.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"

namespace tess {

TessErrorBanner::TessErrorBanner(const QString& message, QWidget* parent) : QWidget(parent), message_(message) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TessErrorBanner::setMessage(const QString& message) {
    if (message == message_) return;
    message_ = message;
    updateGeometry();
    update();
    if (isVisible()) {
        AccessibleAnnouncement::nameChanged(*this);
        AccessibleAnnouncement::alert(*this);
    }
}

void TessErrorBanner::sayAgain() {
    if (isVisible()) AccessibleAnnouncement::alert(*this);
}

void TessErrorBanner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    AccessibleAnnouncement::alert(*this);
}

qreal TessErrorBanner::textWidth(int width) const {
    return std::max<qreal>(1, width - 2 * kPadding - kSymbolSize.width() - kSpacing);
}

int TessErrorBanner::heightForWidth(int width) const {
    const PlainTextBlock text(message_, TessFont::caption(), textWidth(width));
    const qreal content = std::max<qreal>(text.height(), kSymbolSize.height());
    return static_cast<int>(std::ceil(content)) + 2 * kPadding;
}

QSize TessErrorBanner::sizeHint() const {
    const int width = 320;
    return {width, heightForWidth(width)};
}

QSize TessErrorBanner::minimumSizeHint() const {
    const int width = 2 * kPadding + kSymbolSize.width() + kSpacing + 40;
    return {width, heightForWidth(width)};
}

void TessErrorBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const ChamferedShape shape(kCornerSize);
    const QColor error = TessColors::error().resolve(this);

    painter.save();
    painter.setClipPath(shape.path(bounds));
    painter.fillRect(bounds, TessColors::errorDim().resolve(this));
    const PlainTextBlock text(message_, TessFont::caption(), textWidth(width()));
    const qreal contentHeight = bounds.height() - 2 * kPadding;
    const QRectF symbol(kPadding, kPadding + (contentHeight - kSymbolSize.height()) / 2, kSymbolSize.width(),
                        kSymbolSize.height());
    SystemSymbol::paint(painter, symbol, QStringLiteral("exclamationmark.triangle.fill"), error);
    painter.setPen(TessColors::onSurface().resolve(this));
    const QPointF textOrigin(symbol.right() + kSpacing, kPadding + (contentHeight - text.height()) / 2);
    text.paint(painter, textOrigin, Qt::AlignLeft);
    painter.restore();

    QColor outline = error;
    outline.setAlphaF(static_cast<float>(error.alphaF() * kOutlineOpacity));
    QPen pen(outline, kOutlineWidth);
    pen.setMiterLimit(10);
    painter.strokePath(shape.path(outlineRect(bounds, kOutlineWidth)), pen);
}

}  // namespace tess
