#include "ui/design/MenuFaceButton.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>

#include "ui/design/SystemSymbol.h"
#include "ui/design/SystemTextStyle.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"

namespace tess {
namespace {
constexpr qreal kPadding = 12;
constexpr qreal kChevronGap = 8;

qreal chevronSide() { return QFontMetricsF(systemFont(SystemTextStyle::caption)).height() * 0.8; }
}  // namespace

MenuFaceButton::MenuFaceButton(const QString& text, std::function<void()> action, QWidget* parent)
    : TapTarget(std::move(action), parent), text_(text) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text_);
    setCursor(Qt::PointingHandCursor);
}

void MenuFaceButton::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text_);
    updateGeometry();
    update();
}

void MenuFaceButton::popUp(QMenu& menu) {
    menu.popup(mapToGlobal(QPoint(0, height())));
    if (clicked_) return;
    const QList<QAction*> entries = menu.actions();
    const auto current = std::find_if(entries.begin(), entries.end(), [this](const QAction* e) { return e->text() == text_; });
    if (current != entries.end()) menu.setActiveAction(*current);
}

QSize MenuFaceButton::sizeHint() const {
    const qreal content = QFontMetricsF(TessFont::label()).horizontalAdvance(text_) + kChevronGap + chevronSide();
    return {static_cast<int>(std::ceil(content + 2 * kPadding)), kHeight};
}

FocusRing::Shape MenuFaceButton::focusShape() const {
    return {.area = QRectF(rect()), .kind = FocusRing::Shape::Kind::rounded, .corner = kCornerRadius};
}

void MenuFaceButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.fillPath(shape, TessColors::surfaceVariant().resolve(this));
    const qreal textWidth = QFontMetricsF(TessFont::label()).horizontalAdvance(text_);
    painter.setPen(TessColors::onSurface().resolve(this));
    painter.setFont(TessFont::label());
    painter.drawText(QRectF(kPadding, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     text_);
    const qreal side = chevronSide();
    SystemSymbol::paint(painter, QRectF(kPadding + textWidth + kChevronGap, (height() - side) / 2, side, side),
                        QStringLiteral("chevron.down"), TessColors::onSurfaceVar().resolve(this));
}

void MenuFaceButton::mouseReleaseEvent(QMouseEvent* event) {
    const QScopedValueRollback<bool> byMouse(clicked_, true);
    TapTarget::mouseReleaseEvent(event);
}

// Down opens the menu, as it does on a desktop's own pull-down buttons.
void MenuFaceButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (!event->isAutoRepeat()) tap();
        return;
    }
    TapTarget::keyPressEvent(event);
}

}  // namespace tess
