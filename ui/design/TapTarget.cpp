#include "ui/design/TapTarget.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ui/design/TextLabel.h"

namespace tess {

TapTarget::TapTarget(std::function<void()> action, QWidget* parent) : QWidget(parent), action_(std::move(action)) {
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void TapTarget::setIconName(const QString& name) {
    setAccessibleName(name);
    setToolTip(name);
}

QString TapTarget::accessibleText() const {
    // A control made of labels reads as their texts.
    QStringList texts;
    for (const TextLabel* label : findChildren<TextLabel*>()) {
        if (!label->isHidden() && !label->text().isEmpty()) texts << label->text();
    }
    return texts.join(QStringLiteral(", "));
}

void TapTarget::addAccessibleState(QAccessible::State&) const {}

bool TapTarget::tap() {
    if (!isEnabled() || !acceptsTap() || !action_) return false;
    // A copy: the action may replace the action or delete this control.
    const auto action = action_;
    action();
    return true;
}

FocusRing::Shape TapTarget::focusShape() const { return {.area = QRectF(rect()), .corner = kFocusCorner}; }

bool TapTarget::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // Drawn after the face, so a subclass's painting never hides it.
    if (event->type() == QEvent::Paint && showsFocusRing()) {
        QPainter painter(this);
        FocusRing::paint(painter, focusShape(), this);
    }
    return handled;
}

void TapTarget::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void TapTarget::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasPressed = pressed_;
    pressed_ = false;
    event->accept();
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) tap();
}

void TapTarget::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!event->isAutoRepeat()) tap();
            event->accept();
            return;
        default: break;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace tess
