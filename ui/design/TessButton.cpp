#include "ui/design/TessButton.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "ui/design/AccessibleAnnouncement.h"
#include "ui/design/ActivitySpinner.h"
#include "ui/design/ChamferedShape.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"

namespace tess {

TessButton::TessButton(const QString& title, bool isLoading, bool isDestructive, std::function<void()> action,
                       QWidget* parent)
    : TapTarget(std::move(action), parent),
      title_(title),
      isLoading_(isLoading),
      isDestructive_(isDestructive),
      spinner_(new ActivitySpinner(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(title_);
}

QFont TessButton::titleFont() {
    QFont font = TessFont::label();
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    return font;
}

void TessButton::setTitle(const QString& title) {
    if (title == title_) return;
    title_ = title;
    setAccessibleName(title_);
    updateGeometry();
    update();
}

void TessButton::setLoading(bool isLoading) {
    if (isLoading == isLoading_) return;
    isLoading_ = isLoading;
    syncSpinner();
    update();
    QAccessible::State changed;
    changed.busy = true;
    AccessibleAnnouncement::stateChanged(*this, changed);
}

void TessButton::setDestructive(bool isDestructive) {
    if (isDestructive == isDestructive_) return;
    isDestructive_ = isDestructive;
    update();
}

QSize TessButton::sizeHint() const {
    const qreal text = QFontMetricsF(titleFont()).horizontalAdvance(displayedTitle());
    return {static_cast<int>(std::ceil(text)) + 32, kHeight};
}

QSize TessButton::minimumSizeHint() const { return {static_cast<int>(ActivitySpinner::kDiameter) + 32, kHeight}; }

FocusRing::Shape TessButton::focusShape() const {
    return {.area = QRectF(rect()), .kind = FocusRing::Shape::Kind::chamfered, .corner = kCornerSize, .accentFace = true};
}

void TessButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isLoading_ ? kLoadingOpacity : 1.0);
    const QRectF bounds = rect();
    painter.setClipPath(ChamferedShape(kCornerSize).path(bounds));
    painter.fillRect(bounds, (isDestructive_ ? TessColors::error() : TessColors::primary()).resolve(this));
    const QColor foreground = TessColors::surface().resolve(this);
    if (isLoading_) {
        spinner_->paint(painter, bounds.center(), 0.85, foreground);
        return;
    }
    painter.setPen(foreground);
    painter.setFont(titleFont());
    painter.drawText(bounds, Qt::AlignCenter | Qt::TextSingleLine, displayedTitle());
}

void TessButton::showEvent(QShowEvent* event) {
    TapTarget::showEvent(event);
    syncSpinner();
}

void TessButton::hideEvent(QHideEvent* event) {
    TapTarget::hideEvent(event);
    syncSpinner();
}

void TessButton::syncSpinner() { spinner_->setRunning(isLoading_ && isVisible()); }

}  // namespace tess
