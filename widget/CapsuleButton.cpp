#include "widget/CapsuleButton.h"

#include "widget/WidgetLook.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tess::widget {
namespace {

constexpr int kPadX = 14;
constexpr int kPadY = 9;
constexpr int kGap = 6;

}  // namespace

CapsuleButton::CapsuleButton(const QString& symbol, const QString& text, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol) {
    setText(text);
    setFont(WidgetLook::font(TextStyle::subheadline, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QSize CapsuleButton::sizeHint() const {
    const QFontMetrics fm(font());
    const int icon = fm.height();
    return QSize(kPadX + icon + kGap + fm.horizontalAdvance(text()) + kPadX, kPadY + fm.height() + kPadY);
}

void CapsuleButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    capsule.addRoundedRect(area, area.height() / 2, area.height() / 2);
    p.fillPath(capsule, isDown() ? WidgetLook::systemPurple().darker(120) : WidgetLook::systemPurple());

    const QFontMetrics fm(font());
    const int icon = fm.height();
    const int contentWidth = icon + kGap + fm.horizontalAdvance(text());
    const int x = (width() - contentWidth) / 2;
    const int y = (height() - icon) / 2;
    p.drawPixmap(x, y, WidgetLook::symbol(symbol_, icon, Qt::white, devicePixelRatioF()));
    p.setPen(Qt::white);
    p.setFont(font());
    p.drawText(QRect(x + icon + kGap, 0, width() - x - icon - kGap, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

}  // namespace tess::widget
