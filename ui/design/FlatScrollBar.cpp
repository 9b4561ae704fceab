#include "ui/design/FlatScrollBar.h"

#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/TessColors.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include <algorithm>

namespace tess {
namespace {

// Where the handle starts along the bar and how long it is, in proportion to the part in sight.
struct HandleSpan {
    int start = 0;
    int length = 0;
};

HandleSpan handleSpan(const QStyleOptionSlider& option) {
    const bool vertical = option.orientation == Qt::Vertical;
    const int track = vertical ? option.rect.height() : option.rect.width();
    const qint64 range = qint64(option.maximum) - option.minimum;
    const qint64 whole = range + std::max(0, option.pageStep);
    int length = whole > 0 && range > 0 ? int(qint64(track) * std::max(0, option.pageStep) / whole) : track;
    length = std::clamp(length, std::min(FlatScrollBar::kMinimumHandle, track), std::max(0, track));
    const int start = QStyle::sliderPositionFromValue(option.minimum, option.maximum, option.sliderPosition,
                                                      track - length, option.upsideDown);
    return {start, length};
}

// The part of the bar from `start` along it, `length` long, across its whole breadth.
QRect span(const QStyleOptionSlider& option, int start, int length) {
    const QRect& bar = option.rect;
    if (option.orientation == Qt::Vertical) return {bar.left(), bar.top() + start, bar.width(), length};
    return {bar.left() + start, bar.top(), length, bar.height()};
}

QRect part(const QStyleOptionSlider& option, QStyle::SubControl control) {
    const HandleSpan handle = handleSpan(option);
    const int track = option.orientation == Qt::Vertical ? option.rect.height() : option.rect.width();
    switch (control) {
        case QStyle::SC_ScrollBarGroove: return option.rect;
        case QStyle::SC_ScrollBarSlider: return span(option, handle.start, handle.length);
        case QStyle::SC_ScrollBarSubPage: return span(option, 0, handle.start);
        case QStyle::SC_ScrollBarAddPage:
            return span(option, handle.start + handle.length, track - handle.start - handle.length);
        default: return {};  // no arrow buttons
    }
}

}  // namespace

// The bar's own geometry and drawing; everything else is the application's style.
class FlatScrollBar::Style : public QProxyStyle {
public:
    explicit Style(const FlatScrollBar* bar)
        : QProxyStyle(QStyleFactory::create(QApplication::style()->name())), bar_(bar) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (widget == bar_ && metric == PM_ScrollBarExtent) return kBreadth;
        if (widget == bar_ && metric == PM_ScrollBarSliderMin) return kMinimumHandle;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override {
        if (const auto* slider = scrollBar(control, option, widget)) return part(*slider, sub);
        return QProxyStyle::subControlRect(control, option, sub, widget);
    }

    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option, const QPoint& point,
                                     const QWidget* widget) const override {
        const auto* slider = scrollBar(control, option, widget);
        if (!slider) return QProxyStyle::hitTestComplexControl(control, option, point, widget);
        for (SubControl sub : {SC_ScrollBarSlider, SC_ScrollBarSubPage, SC_ScrollBarAddPage}) {
            if (part(*slider, sub).contains(point)) return sub;
        }
        return SC_None;
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        if (const auto* slider = scrollBar(control, option, widget)) return bar_->paintBar(*painter, *slider);
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

private:
    const QStyleOptionSlider* scrollBar(ComplexControl control, const QStyleOptionComplex* option,
                                        const QWidget* widget) const {
        return control == CC_ScrollBar && widget == bar_ ? qstyleoption_cast<const QStyleOptionSlider*>(option)
                                                         : nullptr;
    }

    const FlatScrollBar* bar_;
};

FlatScrollBar::FlatScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {
    auto* style = new Style(this);
    style->setParent(this);
    setStyle(style);
}

FlatScrollBar* FlatScrollBar::install(QAbstractScrollArea& area, std::optional<TessColor> ground) {
    auto* vertical = new FlatScrollBar(Qt::Vertical);
    auto* horizontal = new FlatScrollBar(Qt::Horizontal);
    if (ground) {
        vertical->setBackground(*ground);
        horizontal->setBackground(*ground);
    }
    area.setVerticalScrollBar(vertical);
    area.setHorizontalScrollBar(horizontal);
    return vertical;
}

void FlatScrollBar::setBackground(TessColor color) {
    background_ = color;
    setAttribute(Qt::WA_OpaquePaintEvent, color.resolve(InterfaceStyle::light).alpha() == 255 &&
                                              color.resolve(InterfaceStyle::dark).alpha() == 255);
    update();
}

QRect FlatScrollBar::handleRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return part(option, QStyle::SC_ScrollBarSlider);
}

void FlatScrollBar::sliderChange(SliderChange change) {
    // Nothing but the handle depends on the range, the value or the steps.
    if (drawnHandle_ && change != SliderOrientationChange) {
        const QRect handle = handleRect();
        if (handle != *drawnHandle_) update(handle.united(*drawnHandle_));
        return;
    }
    QScrollBar::sliderChange(change);
}

void FlatScrollBar::paintEvent(QPaintEvent* event) {
    drawnHandle_ = handleRect();  // every change of it asks for both places to be drawn
    QScrollBar::paintEvent(event);
}

void FlatScrollBar::paintBar(QPainter& painter, const QStyleOptionSlider& option) const {
    const InterfaceStyle style = InterfaceStyleSource::styleFor(this);
    if (background_) painter.fillRect(option.rect, background_->resolve(style));
    // Broader and darker while pointed at or held, like a phone's indicator under a finger.
    const bool active = option.activeSubControls & QStyle::SC_ScrollBarSlider;
    const int inset = active ? 2 : 3;
    const QRect handle = part(option, QStyle::SC_ScrollBarSlider);
    const QRectF shape = option.orientation == Qt::Vertical ? QRectF(handle).adjusted(inset, 2, -inset, -2)
                                                            : QRectF(handle).adjusted(2, inset, -2, -inset);
    if (shape.isEmpty()) return;
    const qreal radius = std::min(shape.width(), shape.height()) / 2;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush((active ? TessColors::secondary() : TessColors::onSurfaceDim()).resolve(style));
    painter.drawRoundedRect(shape, radius, radius);
}

}  // namespace tess
