#include "ui/teams/ListActionButton.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "ui/design/ActivitySpinner.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/teams/ListSection.h"

namespace tess {
namespace {

constexpr qreal kDisabledOpacity = 0.35;

}  // namespace

ListActionButton::ListActionButton(const QString& text, std::function<void()> action, QWidget* parent)
    : TapTarget(std::move(action), parent), text_(text), spinner_(new ActivitySpinner(this)) {
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ListActionButton::setBusy(bool busy) {
    if (busy_ == busy) return;
    busy_ = busy;
    spinner_->setRunning(busy_ && isVisible());
    update();
}

bool ListActionButton::spinnerRunning() const { return spinner_->isRunning(); }

QSize ListActionButton::sizeHint() const {
    const QFontMetricsF metrics(TessFont::body());
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))) + 2 * ListSection::kSidePadding,
            ListSection::kRowHeight};
}

void ListActionButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor accent = TessColors::primary().resolve(this);
    const QRectF content = QRectF(rect()).adjusted(ListSection::kSidePadding, 0, -ListSection::kSidePadding, 0);
    if (busy_) {
        const qreal radius = ActivitySpinner::kDiameter / 2 * kSpinnerScale;
        spinner_->paint(painter, QPointF(content.left() + radius, content.center().y()), kSpinnerScale, accent);
        return;
    }
    if (!isEnabled()) painter.setOpacity(kDisabledOpacity);
    painter.setFont(TessFont::body());
    painter.setPen(accent);
    painter.drawText(content, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
}

void ListActionButton::showEvent(QShowEvent* event) {
    TapTarget::showEvent(event);
    spinner_->setRunning(busy_);
}

void ListActionButton::hideEvent(QHideEvent* event) {
    TapTarget::hideEvent(event);
    spinner_->setRunning(false);
}

}  // namespace tess
