#include "ui/design/FocusRingStyle.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>

#include <memory>

#include "ui/design/FocusRing.h"
#include "ui/design/KeyboardIntent.h"

namespace tess {
namespace {

constexpr qreal kRingCorner = 4;

bool ringed(const QWidget* widget) {
    return widget && (qobject_cast<const QPushButton*>(widget) || qobject_cast<const QComboBox*>(widget));
}

void paintRing(QPainter& painter, const QWidget* widget) {
    if (!ringed(widget) || !KeyboardIntent::holdsKeyboardFocus(*widget)) return;
    FocusRing::paint(painter, {.area = QRectF(widget->rect()), .corner = kRingCorner}, widget);
}

// The option without the focus state: the style draws no mark of its own.
template <class Option>
std::unique_ptr<Option> withoutFocus(const Option& option) {
    auto copy = std::make_unique<Option>(option);
    copy->state &= ~QStyle::State_HasFocus;
    return copy;
}

}  // namespace

FocusRingStyle::FocusRingStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {
    setParent(QApplication::instance());
}

FocusRingStyle* FocusRingStyle::shared() {
    // Owned by the application, as the application's own style is.
    static QPointer<FocusRingStyle> style;
    if (!style) style = new FocusRingStyle;
    return style;
}

void FocusRingStyle::adopt(QWidget& widget) {
    if (ringed(&widget) && !widget.testAttribute(Qt::WA_SetStyle)) widget.setStyle(shared());
}

void FocusRingStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const {
    if (element == PE_FrameFocusRect && ringed(widget)) return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void FocusRingStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
    if (element == CE_PushButton) {
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            QProxyStyle::drawControl(element, withoutFocus(*button).get(), painter, widget);
            paintRing(*painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
    // A combo box's text comes last: the ring goes over it.
    if (element == CE_ComboBoxLabel) paintRing(*painter, widget);
}

void FocusRingStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                        const QWidget* widget) const {
    if (control == CC_ComboBox) {
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
            QProxyStyle::drawComplexControl(control, withoutFocus(*combo).get(), painter, widget);
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

}  // namespace tess
