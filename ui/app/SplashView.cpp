#include "ui/app/SplashView.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include "ui/app/TrackedFont.h"
#include "ui/design/SystemColors.h"
#include "ui/design/SystemSymbol.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"

namespace tess {
namespace {

constexpr qreal kSymbolSize = 36;
constexpr qreal kSpacing = 16;
const QString kTitle = QStringLiteral("Tessarin");
const QString kSubtitle = QStringLiteral("ENCRYPTED NETWORK");

QColor white(qreal opacity) {
    QColor color = SystemColors::white();
    color.setAlphaF(opacity);
    return color;
}

// The text as a shape whose bounds start at the origin's baseline.
QPainterPath textPath(const QString& text, const QFont& font) {
    QPainterPath path;
    path.addText(0, 0, font, text);
    return path;
}

}  // namespace

SplashView::SplashView(QWidget* parent)
    : QWidget(parent), shimmer_(new QVariantAnimation(this)), pulse_(new QVariantAnimation(this)) {
    // The band sweeps left to right and starts over; the key pulses there and back.
    shimmer_->setStartValue(-1.0);
    shimmer_->setEndValue(2.0);
    shimmer_->setDuration(kAnimationMs);
    shimmer_->setLoopCount(-1);
    connect(shimmer_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        shimmerPhase_ = value.toReal();
        update();
    });
    pulse_->setStartValue(0.3);
    pulse_->setKeyValueAt(0.5, 1.0);
    pulse_->setEndValue(0.3);
    pulse_->setDuration(2 * kAnimationMs);
    pulse_->setLoopCount(-1);
    connect(pulse_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        iconOpacity_ = value.toReal();
        update();
    });
}

QFont SplashView::titleFont() { return trackedFont(TessFont::display(36, QFont::Bold), 1.0); }

QFont SplashView::subtitleFont() { return trackedFont(TessFont::mono(11, QFont::Medium), 3.0); }

bool SplashView::isAnimating() const {
    return shimmer_->state() == QAbstractAnimation::Running && pulse_->state() == QAbstractAnimation::Running;
}

void SplashView::freezeAt(qreal shimmerPhase, qreal iconOpacity) {
    frozen_ = true;
    shimmer_->stop();
    pulse_->stop();
    shimmerPhase_ = shimmerPhase;
    iconOpacity_ = iconOpacity;
    update();
}

void SplashView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (frozen_) return;
    shimmer_->start();
    pulse_->start();
}

void SplashView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    shimmer_->stop();
    pulse_->stop();
}

void SplashView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), TessColors::surface().resolve(this));

    const QPainterPath title = textPath(kTitle, titleFont());
    const QPainterPath subtitle = textPath(kSubtitle, subtitleFont());
    const QFontMetricsF titleMetrics(titleFont());
    const QFontMetricsF subtitleMetrics(subtitleFont());
    const qreal symbolSide = kSymbolSize * 1.2;
    const qreal total = symbolSide + kSpacing + titleMetrics.height() + kSpacing + subtitleMetrics.height();
    qreal y = (height() - total) / 2;
    const qreal centreX = width() / 2.0;

    painter.save();
    painter.setOpacity(iconOpacity_);
    SystemSymbol::paint(painter, QRectF(centreX - symbolSide / 2, y, symbolSide, symbolSide), QStringLiteral("key.fill"),
                        SystemColors::white());
    painter.restore();
    y += symbolSide + kSpacing;

    // The name in the default text colour, then the band's gradient clipped to the same letters.
    const QRectF titleBounds = title.boundingRect();
    const QPainterPath placedTitle =
        title.translated(centreX - titleBounds.center().x(), y + titleMetrics.ascent());
    painter.fillPath(placedTitle, palette().color(QPalette::WindowText));
    const QRectF placed = placedTitle.boundingRect();
    QLinearGradient band(QPointF(placed.left() + shimmerPhase_ * placed.width(), placed.center().y()),
                         QPointF(placed.left() + (shimmerPhase_ + kBandWidth) * placed.width(), placed.center().y()));
    band.setColorAt(0.0, white(1.0));
    band.setColorAt(0.25, white(0.3));
    band.setColorAt(0.5, white(1.0));
    band.setColorAt(0.75, white(0.3));
    band.setColorAt(1.0, white(1.0));
    painter.fillPath(placedTitle, band);
    y += titleMetrics.height() + kSpacing;

    const QRectF subtitleBounds = subtitle.boundingRect();
    painter.fillPath(subtitle.translated(centreX - subtitleBounds.center().x(), y + subtitleMetrics.ascent()),
                     TessColors::onSurfaceVar().resolve(this));
    emit painted();
}

}  // namespace tess
