#include "ui/vault/VaultUploadButton.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "ui/design/ActivitySpinner.h"
#include "ui/design/OutlineStroke.h"
#include "ui/design/SystemSymbol.h"
#include "ui/design/SystemTextStyle.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"

namespace tess {
namespace {
constexpr qreal kPadding = 16;
constexpr qreal kSpacing = 12;
constexpr qreal kCornerRadius = 14;
}  // namespace

VaultUploadButton::VaultUploadButton(std::function<void()> action, QWidget* parent)
    : TapTarget(std::move(action), parent), spinner_(new ActivitySpinner(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(text());
}

void VaultUploadButton::setUploading(bool uploading) {
    uploading_ = uploading;
    spinner_->setRunning(uploading);
    // Busy, not disabled: a disabled control loses the focus, which Qt would hand to whatever
    // comes next in the window (the tab bar), away from the page the user is on.
    setAccessibleName(text());
    update();
}

QString VaultUploadButton::text() const {
    return uploading_ ? QStringLiteral("Encrypting & uploading\u2026") : QStringLiteral("Upload Encrypted File");
}

void VaultUploadButton::addAccessibleState(QAccessible::State& state) const { state.busy = uploading_; }

QSize VaultUploadButton::sizeHint() const {
    const qreal icon = QFontMetricsF(systemFont(SystemTextStyle::title3)).height();
    const qreal line = std::max(icon, QFontMetricsF(TessFont::label()).height());
    return {320, static_cast<int>(std::ceil(line + 2 * kPadding))};
}

FocusRing::Shape VaultUploadButton::focusShape() const {
    return {.area = QRectF(rect()), .kind = FocusRing::Shape::Kind::rounded, .corner = kCornerRadius};
}

void VaultUploadButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.fillPath(shape, TessColors::surfaceVariant().resolve(this));
    QColor outline = TessColors::primary().resolve(this);
    outline.setAlphaF(outline.alphaF() * 0.3);
    QPainterPath outlineShape;
    outlineShape.addRoundedRect(outlineRect(QRectF(rect()), 1), kCornerRadius, kCornerRadius);
    painter.strokePath(outlineShape, QPen(outline, 1));

    const qreal middle = height() / 2.0;
    qreal x = kPadding;
    if (uploading_) {
        const qreal side = ActivitySpinner::kDiameter * 0.9;
        spinner_->paint(painter, QPointF(x + side / 2, middle), 0.9, TessColors::primary().resolve(this));
        x += side + kSpacing;
    } else {
        const qreal side = QFontMetricsF(systemFont(SystemTextStyle::title3)).height();
        SystemSymbol::paint(painter, QRectF(x, middle - side / 2, side, side), QStringLiteral("lock.doc"),
                            TessColors::primary().resolve(this));
        x += side + kSpacing;
        const qreal chevron = QFontMetricsF(systemFont(SystemTextStyle::caption)).height() * 0.8;
        SystemSymbol::paint(painter, QRectF(width() - kPadding - chevron, middle - chevron / 2, chevron, chevron),
                            QStringLiteral("chevron.right"), TessColors::onSurfaceDim().resolve(this));
    }
    painter.setFont(TessFont::label());
    painter.setPen(TessColors::onSurface().resolve(this));
    painter.drawText(QRectF(x, 0, width() - x - kPadding, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     text());
}

}  // namespace tess
