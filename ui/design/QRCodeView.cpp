#include "ui/design/QRCodeView.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "ui/design/SystemColors.h"
#include "ui/design/SystemTextStyle.h"

namespace tess {

QRCodeView::QRCodeView(const QString& content, qreal size, QWidget* parent)
    : QWidget(parent), content_(content), size_(size) {
    setFixedSize(sizeHint());
}

void QRCodeView::setContent(const QString& content) {
    if (content == content_) return;
    content_ = content;
    update();
}

bool QRCodeView::showsCode() const { return picture_.picture(content_, size_, devicePixelRatioF()).has_value(); }

QSize QRCodeView::sizeHint() const {
    const int side = static_cast<int>(std::ceil(size_));
    return {side, side};
}

void QRCodeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square(0, 0, size_, size_);
    QPainterPath clip;
    clip.addRoundedRect(square, kCornerRadius, kCornerRadius);
    const auto& code = picture_.picture(content_, size_, devicePixelRatioF());
    if (code) {
        painter.setClipPath(clip);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(square, *code);
        return;
    }
    painter.fillPath(clip, SystemColors::white());
    painter.setFont(systemFont(SystemTextStyle::caption));
    painter.setPen(SystemColors::gray());
    painter.drawText(square, Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("QR unavailable"));
}

}  // namespace tess
