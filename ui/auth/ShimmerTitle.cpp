#include "ui/auth/ShimmerTitle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/TessColors.h"

namespace tess {
namespace {

// x * a / 255 on each channel, rounded as Qt's raster engine does it.
QRgb byteMul(QRgb x, unsigned a) {
    QRgb redBlue = (x & 0xff00ffu) * a;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    QRgb alphaGreen = ((x >> 8) & 0xff00ffu) * a;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    return redBlue | alphaGreen;
}

// The band's colour through a letter's coverage, over the letter: Qt's DestinationIn, then its
// SourceOver.
QRgb lit(QRgb band, unsigned coverage, QRgb under) {
    const QRgb over = byteMul(band, coverage);
    return over + byteMul(under, 255 - qAlpha(over));
}

// The letters' coverage in `colour`.
QImage tinted(const QImage& coverage, const QColor& colour) {
    QImage image = coverage;
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(0, 0), image.deviceIndependentSize().toSize()), colour);
    return image;
}

// The letters' pixel where they cover one wholly; any, as all such are alike.
QRgb whollyCovered(const QImage& coverage, const QImage& letters) {
    for (int y = 0; y < coverage.height(); ++y) {
        const uchar* line = coverage.constScanLine(y);
        for (int x = 0; x < coverage.width(); ++x) {
            if (line[x] == 255) return reinterpret_cast<const QRgb*>(letters.constScanLine(y))[x];
        }
    }
    return 0;
}

// Per pixel row, the columns [first, last) with any coverage; (0, 0) for a row without.
std::vector<std::pair<int, int>> inkRows(const QImage& coverage) {
    std::vector<std::pair<int, int>> rows(static_cast<std::size_t>(coverage.height()), {0, 0});
    for (int y = 0; y < coverage.height(); ++y) {
        const uchar* line = coverage.constScanLine(y);
        int first = -1;
        int last = -1;
        for (int x = 0; x < coverage.width(); ++x) {
            if (line[x] == 0) continue;
            if (first < 0) first = x;
            last = x + 1;
        }
        if (first >= 0) rows[static_cast<std::size_t>(y)] = {first, last};
    }
    return rows;
}

}  // namespace

ShimmerTitle::ShimmerTitle(const QString& text, const QFont& font, QWidget* parent)
    : QWidget(parent), text_(text), font_(font), textWidth_(QFontMetricsF(font_).horizontalAdvance(text_)) {
    setAccessibleName(text);
    const QFontMetricsF metrics(font_);
    baselineOffset_ = metrics.ascent() - metrics.height() / 2;
    QPainterPath letters;
    letters.addText(QPointF(0, 0), font_, text_);
    ink_ = letters.boundingRect();
}

void ShimmerTitle::setGround(TessColor ground) {
    ground_ = std::move(ground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    update();
}

qreal ShimmerTitle::textWidth() const { return textWidth_; }

qreal ShimmerTitle::textLeft() const { return (width() - textWidth()) / 2; }

// Only the letters under the band change with the phase; a pixel around covers the edges'
// antialiasing.
QRect ShimmerTitle::bandArea(double phase) const {
    const qreal span = textWidth();
    if (span <= 0) return {};
    const qreal top = height() / 2.0 + baselineOffset_ + ink_.top();
    const QRectF band(textLeft() + phase * span, top, kBandWidth * span, ink_.height());
    const QRectF letters(textLeft() + ink_.left(), top, ink_.width(), ink_.height());
    const QRectF under = band & letters;
    if (under.isEmpty()) return {};
    return under.toAlignedRect().adjusted(-1, -1, 1, 1) & rect();
}

void ShimmerTitle::setPhase(double phase) {
    if (phase == phase_) return;
    const QRect changed = bandArea(phase_) | bandArea(phase);
    phase_ = phase;
    if (!changed.isEmpty()) update(changed);
}

QSize ShimmerTitle::sizeHint() const {
    const QFontMetricsF metrics(font_);
    return QSizeF(metrics.horizontalAdvance(text_) + 2, metrics.height()).toSize();
}

void ShimmerTitle::prepare(const Looks& looks) {
    if (looks == looks_ && !frame_.isNull()) return;
    looks_ = looks;
    QImage coverage(looks.pixels, QImage::Format_ARGB32_Premultiplied);
    coverage.setDevicePixelRatio(looks.ratio);
    coverage.fill(Qt::transparent);
    {
        QPainterPath path;
        path.addText(QPointF(textLeft(), height() / 2.0 + baselineOffset_), font_, text_);
        QPainter painter(&coverage);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(path, Qt::white);
    }
    // On a flat ground the frame is opaque, and copied to the screen as it is.
    const bool opaque = looks.ground.alpha() == 255;
    letters_ = QImage(looks.pixels, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    letters_.setDevicePixelRatio(looks.ratio);
    letters_.fill(looks.ground);
    QPainter(&letters_).drawImage(QPointF(0, 0), tinted(coverage, looks.letters));
    coverage_ = coverage.convertToFormat(QImage::Format_Alpha8);
    rows_ = inkRows(coverage_);
    inside_ = whollyCovered(coverage_, letters_);
    // Five even stops: the accent, then at 0.3 of its opacity, in turn.
    QColor dim = looks.accent;
    dim.setAlphaF(looks.accent.alphaF() * 0.3f);
    gradient_ = QLinearGradient();
    gradient_.setSpread(QGradient::PadSpread);
    gradient_.setStops({{0.0, looks.accent}, {0.25, dim}, {0.5, looks.accent}, {0.75, dim}, {1.0, looks.accent}});
    const QSize row(looks.pixels.width(), static_cast<int>(std::ceil(looks.ratio)));
    band_ = QImage(row, QImage::Format_ARGB32_Premultiplied);
    band_.setDevicePixelRatio(looks.ratio);
    solid_.assign(static_cast<std::size_t>(looks.pixels.width()), 0);
    frame_ = letters_.copy();
}

void ShimmerTitle::drawBand(const QRect& area) {
    const qreal left = textLeft();
    const qreal span = textWidth();
    gradient_.setStart(left + phase_ * span, 0);
    gradient_.setFinalStop(left + (phase_ + kBandWidth) * span, 0);
    QPainter painter(&band_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // A column either side, for a fractional pixel ratio.
    painter.fillRect(QRect(area.left() - 1, 0, area.width() + 2, 1), gradient_);
}

void ShimmerTitle::lay(const QRect& pixels) {
    const auto* band = reinterpret_cast<const QRgb*>(band_.constScanLine(0));
    // Inside the letters a pixel takes its column's colour: worked out once per column.
    for (int x = pixels.left(); x <= pixels.right(); ++x) {
        solid_[static_cast<std::size_t>(x)] = lit(band[x], 255, inside_);
    }
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        const auto [inkFirst, inkLast] = rows_[static_cast<std::size_t>(y)];
        const int first = std::max(inkFirst, pixels.left());
        const int last = std::min(inkLast, pixels.right() + 1);
        const uchar* coverage = coverage_.constScanLine(y);
        const auto* under = reinterpret_cast<const QRgb*>(letters_.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(frame_.scanLine(y));
        // Where no letter lies the frame keeps the ground.
        for (int x = first; x < last; ++x) {
            const unsigned covered = coverage[x];
            if (covered == 255) {
                out[x] = solid_[static_cast<std::size_t>(x)];
            } else if (covered != 0) {
                out[x] = lit(band[x], covered, under[x]);
            }
        }
    }
}

void ShimmerTitle::paintEvent(QPaintEvent* event) {
    const InterfaceStyle style = InterfaceStyleSource::styleFor(this);
    const qreal ratio = devicePixelRatioF();
    prepare(Looks{(QSizeF(size()) * ratio).toSize(), ratio,
                  ground_ ? ground_->resolve(style) : QColor(Qt::transparent), TessColors::onSurface().resolve(style),
                  TessColors::primary().resolve(style)});
    const QRect area = event->rect();
    drawBand(area);
    lay(QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio).toAlignedRect() & frame_.rect());
    // Qt clips the painting to the area asked for.
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), frame_);
}

}  // namespace tess
