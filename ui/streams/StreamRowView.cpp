#include "ui/streams/StreamRowView.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <cmath>

#include "ui/design/RowGround.h"
#include "ui/design/SymbolPictureCache.h"
#include "ui/design/SystemTextStyle.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"

namespace tess {
namespace {

constexpr qreal kDot = 8;
constexpr qreal kSpacing = 12;
constexpr qreal kLineSpacing = 3;
constexpr qreal kSideInset = 16;
constexpr qreal kVerticalInset = 12;

qreal chevronSide() { return QFontMetricsF(systemFont(SystemTextStyle::caption)).height(); }

}  // namespace

StreamRowView::StreamRowView(LocalStream stream)
    : stream_(std::move(stream)), title_(titleText(stream_)) {}

QString StreamRowView::titleText(const LocalStream& stream) {
    return stream.title ? QString::fromStdString(*stream.title) : QStringLiteral("Untitled Stream");
}

QString StreamRowView::expiryText(const LocalStream& stream, bool isExpired) {
    if (isExpired) return QStringLiteral("Expired");
    // The first ten characters as stored (a date), never cut inside a character.
    const QString expiry = QString::fromStdString(stream.expiresAt);
    return QStringLiteral("expires ") + expiry.left(10);
}

int StreamRowView::height() {
    const qreal lines = QFontMetricsF(TessFont::label()).lineSpacing() + kLineSpacing +
                        QFontMetricsF(TessFont::codeSmall()).lineSpacing();
    return static_cast<int>(std::ceil(lines + 2 * kVerticalInset));
}

void StreamRowView::paint(QPainter& painter, const QStyleOptionViewItem& option, SymbolPictureCache& symbols,
                          double nowUnixSeconds) const {
    const QWidget* look = option.widget;
    const bool expired = isExpired(nowUnixSeconds);
    const QRectF rect(option.rect);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintRowGround(painter, option);
    painter.fillRect(QRectF(rect.left(), rect.bottom() + 1 - 0.5, rect.width(), 0.5),
                     TessColors::inputBorder().resolve(look));
    const qreal middle = rect.center().y();
    painter.setPen(Qt::NoPen);
    painter.setBrush((expired ? TessColors::onSurfaceDim() : TessColors::primary()).resolve(look));
    painter.drawEllipse(QRectF(rect.left() + kSideInset, middle - kDot / 2, kDot, kDot));

    const qreal side = chevronSide();
    const qreal left = rect.left() + kSideInset + kDot + kSpacing;
    const qreal textWidth = std::max<qreal>(1, rect.right() + 1 - left - kSpacing - side - kSideInset);
    const QFontMetricsF title(TessFont::label());
    const QFontMetricsF small(TessFont::codeSmall());
    const qreal top = middle - (title.lineSpacing() + kLineSpacing + small.lineSpacing()) / 2;
    painter.setFont(TessFont::label());
    painter.setPen(TessColors::onSurface().resolve(look));
    painter.drawText(QRectF(left, top, textWidth, title.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     title.elidedText(title_, Qt::ElideRight, textWidth));
    painter.setFont(TessFont::codeSmall());
    painter.setPen((expired ? TessColors::error() : TessColors::onSurfaceVar()).resolve(look));
    painter.drawText(QRectF(left, top + title.lineSpacing() + kLineSpacing, textWidth, small.lineSpacing()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, expiryText(stream_, expired));
    symbols.paint(painter, QRectF(rect.right() + 1 - kSideInset - side, middle - side / 2, side, side),
                  QStringLiteral("chevron.right"), TessColors::onSurfaceDim().resolve(look));
    painter.restore();
}

}  // namespace tess
