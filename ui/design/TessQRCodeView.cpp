#include "ui/design/TessQRCodeView.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "ui/design/SystemColors.h"
#include "ui/design/SystemSymbol.h"
#include "ui/design/SystemTextStyle.h"

namespace tess {

TessQRCodeView::TessQRCodeView(const QString& url, qreal size, QWidget* parent) : QWidget(parent), url_(url), size_(size) {
    setFixedSize(sizeHint());
}

void TessQRCodeView::setUrl(const QString& url) {
    if (url == url_) return;
    url_ = url;
    update();
}

bool TessQRCodeView::showsCode() const {
    return picture_.picture(url_, size_ - 2 * kInset, devicePixelRatioF()).has_value();
}

QSize TessQRCodeView::sizeHint() const {
    const int side = static_cast<int>(std::ceil(size_));
    return {side, side};
}

void TessQRCodeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square(0, 0, size_, size_);
    QPainterPath clip;
    clip.addRoundedRect(square, kCornerRadius, kCornerRadius);
    painter.setClipPath(clip);
    painter.fillRect(square, SystemColors::white());

    const qreal inner = size_ - 2 * kInset;
    if (const auto& code = picture_.picture(url_, inner, devicePixelRatioF())) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QRectF(kInset, kInset, inner, inner), *code);
        return;
    }
    const QFont font = systemFont(SystemTextStyle::caption2);
    const qreal symbolSide = systemFont(SystemTextStyle::title2).pixelSize();
    const qreal textHeight = QFontMetricsF(font).height();
    const qreal top = (size_ - symbolSide - kFailureSpacing - textHeight) / 2;
    SystemSymbol::paint(painter, QRectF((size_ - symbolSide) / 2, top, symbolSide, symbolSide), QStringLiteral("qrcode"),
                        SystemColors::gray());
    painter.setFont(font);
    painter.setPen(SystemColors::gray());
    painter.drawText(QRectF(0, top + symbolSide + kFailureSpacing, size_, textHeight), Qt::AlignCenter | Qt::TextSingleLine,
                     QStringLiteral("QR unavailable"));
}

}  // namespace tess
