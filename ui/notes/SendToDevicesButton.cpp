#include "ui/notes/SendToDevicesButton.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "ui/design/ActivitySpinner.h"
#include "ui/design/OutlineStroke.h"
#include "ui/design/SystemSymbol.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"

namespace tess {
namespace {
constexpr qreal kSpacing = 8;
constexpr qreal kOutlineOpacity = 0.3;
constexpr qreal kSpinnerScale = 0.85;
}  // namespace

SendToDevicesButton::SendToDevicesButton(bool isSending, bool isSent, std::function<void()> action,
                                         QWidget* parent)
    : TapTarget(std::move(action), parent), isSending_(isSending), isSent_(isSent), spinner_(new ActivitySpinner(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    sync();
}

void SendToDevicesButton::setState(bool isSending, bool isSent) {
    if (isSending == isSending_ && isSent == isSent_) return;
    isSending_ = isSending;
    isSent_ = isSent;
    sync();
    update();
}

QString SendToDevicesButton::text() const {
    return isSent_ ? QStringLiteral("Sent to your devices") : QStringLiteral("Send to my devices");
}

QString SendToDevicesButton::symbol() const {
    if (isSending_) return {};
    return isSent_ ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("iphone.radiowaves.left.and.right");
}

void SendToDevicesButton::sync() {
    // Disabled while sending and, once sent, for the life of the created note.
    setEnabled(!isSending_ && !isSent_);
    setAccessibleName(text());
    spinner_->setRunning(isSending_ && isVisible());
}

QSize SendToDevicesButton::sizeHint() const {
    const QFontMetricsF metrics(TessFont::label());
    const qreal content = metrics.height() + kSpacing + metrics.horizontalAdvance(QStringLiteral("Sent to your devices"));
    return {static_cast<int>(std::ceil(content)) + 32, kHeight};
}

QSize SendToDevicesButton::minimumSizeHint() const { return sizeHint(); }

void SendToDevicesButton::showEvent(QShowEvent* event) {
    TapTarget::showEvent(event);
    sync();
}

void SendToDevicesButton::hideEvent(QHideEvent* event) {
    TapTarget::hideEvent(event);
    sync();
}

FocusRing::Shape SendToDevicesButton::focusShape() const {
    return {.area = QRectF(rect()), .kind = FocusRing::Shape::Kind::rounded, .corner = kCornerRadius};
}

void SendToDevicesButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.fillPath(shape, TessColors::surfaceVariant().resolve(this));
    QColor outline = (isSent_ ? TessColors::success() : TessColors::primary()).resolve(this);
    outline.setAlphaF(outline.alphaF() * kOutlineOpacity);
    QPainterPath outlineShape;
    outlineShape.addRoundedRect(outlineRect(QRectF(rect()), 1), kCornerRadius, kCornerRadius);
    painter.strokePath(outlineShape, QPen(outline, 1));

    const QFont font = TessFont::label();
    const QFontMetricsF metrics(font);
    const qreal leading = metrics.height();
    const qreal textWidth = metrics.horizontalAdvance(text());
    const qreal left = (width() - (leading + kSpacing + textWidth)) / 2;
    const QRectF leadingRect(left, (height() - leading) / 2, leading, leading);
    if (isSending_) {
        spinner_->paint(painter, leadingRect.center(), kSpinnerScale, TessColors::primary().resolve(this));
    } else {
        SystemSymbol::paint(painter, leadingRect, symbol(),
                            (isSent_ ? TessColors::success() : TessColors::primary()).resolve(this));
    }
    painter.setPen((isSent_ ? TessColors::success() : TessColors::onSurface()).resolve(this));
    painter.setFont(font);
    painter.drawText(QRectF(leadingRect.right() + kSpacing, 0, textWidth + 1, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

}  // namespace tess
