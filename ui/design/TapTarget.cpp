#include "ui/design/TapTarget.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace tess {

TapTarget::TapTarget(std::function<void()> action, QWidget* parent) : QWidget(parent), action_(std::move(action)) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void TapTarget::setIconName(const QString& name) {
    setAccessibleName(name);
    setToolTip(name);
}

bool TapTarget::tap() {
    if (!isEnabled() || !acceptsTap() || !action_) return false;
    // A copy: the action may replace the action or delete this control.
    const auto action = action_;
    action();
    return true;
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
        default:
            QWidget::keyPressEvent(event);
    }
}

}  // namespace tess
