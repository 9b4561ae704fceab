#include "ui/design/SegmentedControl.h"

#include <QFontMetricsF>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "ui/design/AccessibleAnnouncement.h"
#include "ui/design/Announcer.h"
#include "ui/design/OutlineStroke.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"

namespace tess {
namespace {
constexpr qreal kCornerRadius = 8;
constexpr qreal kInset = 2;

// The chosen segment stands out from the track as a raised tile: the rows' white on the light
// track, a plainly lighter grey on the dark one, where the rows' own fill is the track's.
const TessColor& chosenFill() {
    static const TessColor value =
        DynamicColor{TessColors::surfaceVariant().value().light, TessColors::onSurfaceDim().value().dark};
    return value;
}
}  // namespace

SegmentedControl::SegmentedControl(const QString& title, QStringList segments, int selected,
                                   std::function<void(int)> onSelect, QWidget* parent, Style style)
    : QWidget(parent), segments_(std::move(segments)), selected_(selected), onSelect_(std::move(onSelect)),
      style_(style) {
    setAccessibleName(title);  // not drawn in this style
    // A click chooses and leaves the focus where typing goes on.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(style_ == Style::track ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void SegmentedControl::setSelected(int index) {
    if (index == selected_) return;
    const int previous = selected_;
    selected_ = index;
    update();
    QAccessible::State changed;
    changed.selected = true;
    if (previous >= 0 && previous < segments_.size()) AccessibleAnnouncement::stateChanged(*this, changed, previous);
    if (index < 0 || index >= segments_.size()) return;
    AccessibleAnnouncement::stateChanged(*this, changed, index);
    if (hasFocus()) AccessibleAnnouncement::focusMoved(*this, index);
    // Readers on this desktop pass over a selection that changed; the choice is said.
    if (isVisible()) Announcer::say(*this, QStringLiteral("%1 selected").arg(segments_.at(index)));
}

void SegmentedControl::choose(int index) {
    if (index < 0 || index >= segments_.size() || !isEnabled()) return;
    if (onSelect_) onSelect_(index);
}

QSize SegmentedControl::sizeHint() const {
    const QFontMetricsF metrics(TessFont::label());
    if (style_ == Style::pills) {
        const QRectF last = segments_.isEmpty() ? QRectF() : segmentRect(static_cast<int>(segments_.size()) - 1);
        return {static_cast<int>(std::ceil(last.right())), kPillHeight};
    }
    qreal widest = 0;
    for (const QString& segment : segments_) widest = std::max(widest, metrics.horizontalAdvance(segment));
    return {static_cast<int>(std::ceil((widest + 24) * std::max<qsizetype>(1, segments_.size()))), kHeight};
}

QRectF SegmentedControl::segmentRect(int index) const {
    if (style_ == Style::pills) {
        const QFontMetricsF metrics(TessFont::label());
        qreal left = 0;
        for (int i = 0; i < index; ++i) left += metrics.horizontalAdvance(segments_[i]) + 2 * kPillPadding + kPillSpacing;
        return {left, 0, std::ceil(metrics.horizontalAdvance(segments_[index]) + 2 * kPillPadding), qreal(kPillHeight)};
    }
    const qreal width = (this->width() - 2 * kInset) / std::max<qsizetype>(1, segments_.size());
    return {kInset + index * width, kInset, width, height() - 2 * kInset};
}

void SegmentedControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(TessFont::label());
    style_ == Style::pills ? paintPills(painter) : paintTrack(painter);
    if (focusRing_.shownOn(*this)) FocusRing::paint(painter, focusShape(), this);
}

// Around the track, or around the chosen pill, which the arrow keys move.
FocusRing::Shape SegmentedControl::focusShape() const {
    if (style_ == Style::track) return {.area = QRectF(rect()), .corner = kCornerRadius};
    if (selected_ < 0 || selected_ >= segments_.size()) return {.area = QRectF(rect()), .corner = kCornerRadius};
    return {.area = segmentRect(selected_), .corner = kCornerRadius, .accentFace = true};
}

void SegmentedControl::paintPills(QPainter& painter) {
    for (int i = 0; i < segments_.size(); ++i) {
        const QRectF segment = segmentRect(i);
        const bool chosen = i == selected_;
        QPainterPath shape;
        shape.addRoundedRect(segment, kCornerRadius, kCornerRadius);
        painter.fillPath(shape, (chosen ? TessColors::primary() : TessColors::surfaceVariant()).resolve(this));
        painter.setPen((chosen ? TessColors::surface() : TessColors::onSurface()).resolve(this));
        painter.drawText(segment, Qt::AlignCenter | Qt::TextSingleLine, segments_[i]);
    }
}

void SegmentedControl::paintTrack(QPainter& painter) {
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.fillPath(track, TessColors::inputBackground().resolve(this));
    for (int i = 0; i < segments_.size(); ++i) {
        const QRectF segment = segmentRect(i);
        if (i == selected_) {
            QPainterPath chosen;
            chosen.addRoundedRect(segment, kCornerRadius - kInset, kCornerRadius - kInset);
            painter.fillPath(chosen, chosenFill().resolve(this));
            QPainterPath outline;
            outline.addRoundedRect(outlineRect(segment, 0.5), kCornerRadius - kInset, kCornerRadius - kInset);
            painter.strokePath(outline, QPen(TessColors::inputBorder().resolve(this), 0.5));
        }
        painter.setPen((i == selected_ ? TessColors::onSurface() : TessColors::onSurfaceVar()).resolve(this));
        painter.drawText(segment, Qt::AlignCenter | Qt::TextSingleLine, segments_[i]);
    }
}

void SegmentedControl::mouseReleaseEvent(QMouseEvent* event) {
    for (int i = 0; i < segments_.size(); ++i) {
        if (segmentRect(i).contains(event->position())) {
            choose(i);
            return;
        }
    }
}

void SegmentedControl::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Left && event->key() != Qt::Key_Right) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The owner may rebuild the screen on a choice: nothing of this control is touched after.
    choose(event->key() == Qt::Key_Left ? selected_ - 1 : selected_ + 1);
}

}  // namespace tess
