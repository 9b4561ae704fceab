#include "ui/design/ToggleSwitch.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "ui/design/AccessibleAnnouncement.h"
#include "ui/design/TessColors.h"

namespace tess {

ToggleSwitch::ToggleSwitch(const QString& label, const QFont& font, TessColor labelColor, TessColor tint,
                           std::function<void(bool)> onChange, QWidget* parent)
    : TapTarget({}, parent),
      label_(label),
      font_(font),
      labelColor_(labelColor),
      tint_(tint),
      onChange_(std::move(onChange)) {
    setAction([this] {
        if (onChange_) onChange_(!on_);
    });
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ToggleSwitch::setOn(bool on) {
    if (on_ == on) return;
    on_ = on;
    update();
    QAccessible::State changed;
    changed.checked = true;
    AccessibleAnnouncement::stateChanged(*this, changed);
}

void ToggleSwitch::addAccessibleState(QAccessible::State& state) const {
    state.checkable = true;
    state.checked = on_;
}

QSize ToggleSwitch::sizeHint() const {
    const QFontMetrics metrics(font_);
    return {metrics.horizontalAdvance(label_) + 12 + kTrackSize.width(),
            std::max(metrics.height(), kTrackSize.height())};
}

QRectF ToggleSwitch::trackRect() const {
    return {QPointF(width() - kTrackSize.width(), (height() - kTrackSize.height()) / 2.0), QSizeF(kTrackSize)};
}

FocusRing::Shape ToggleSwitch::focusShape() const {
    const QRectF track = trackRect();
    const bool accentTrack = on_ && tint_.resolve(this) == TessColors::primary().resolve(this);
    // Off, the white knob meets the ring, which is white too in the dark look: the line of the
    // ground inside the ring keeps them apart, as it does on a track in the accent colour.
    return {.area = track, .kind = FocusRing::Shape::Kind::rounded, .corner = track.height() / 2,
            .accentFace = accentTrack || !on_};
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = trackRect();
    painter.setFont(font_);
    painter.setPen(labelColor_.resolve(this));
    painter.drawText(QRectF(0, 0, track.left() - 12, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     label_);

    QPainterPath trackPath;
    trackPath.addRoundedRect(track, track.height() / 2, track.height() / 2);
    painter.fillPath(trackPath, on_ ? tint_.resolve(this) : TessColors::inputBorder().resolve(this));
    const qreal knob = track.height() - 2 * kKnobInset;
    const qreal x = on_ ? track.right() - kKnobInset - knob : track.left() + kKnobInset;
    painter.setPen(Qt::NoPen);
    // The knob stands out from the track whatever the tint.
    painter.setBrush(on_ ? TessColors::surface().resolve(this) : QColor(Qt::white));
    painter.drawEllipse(QRectF(x, track.top() + kKnobInset, knob, knob));
}

}  // namespace tess
