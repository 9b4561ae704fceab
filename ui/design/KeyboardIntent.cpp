#include "ui/design/KeyboardIntent.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include "ui/design/FocusRingStyle.h"

namespace tess {
namespace {

bool keyMovesFocus(int key) {
    switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down: return true;
        default: return false;
    }
}

// A window or a popup taking the focus away and handing it back.
bool windowOrPopup(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

}  // namespace

KeyboardIntent::KeyboardIntent() : QObject(QCoreApplication::instance()) {
    QCoreApplication::instance()->installEventFilter(this);
}

KeyboardIntent* KeyboardIntent::installed() {
    // Owned by the application; a new application gets a new filter.
    static QPointer<KeyboardIntent> filter;
    if (!filter && QCoreApplication::instance()) filter = new KeyboardIntent;
    return filter;
}

void KeyboardIntent::watch() { installed(); }

bool KeyboardIntent::holdsKeyboardFocus(const QWidget& widget) {
    const KeyboardIntent* filter = installed();
    return filter && filter->keyboardFocus_ == &widget && widget.hasFocus();
}

void KeyboardIntent::mark(QWidget& widget) {
    if (KeyboardIntent* filter = installed(); filter && widget.hasFocus()) filter->keyboardFocus_ = &widget;
}

void KeyboardIntent::keyPressed(int key, Qt::KeyboardModifiers modifiers) {
    const bool ctrlOrAlt = (modifiers & (Qt::ControlModifier | Qt::AltModifier)) != 0;
    focusKey_ = keyMovesFocus(key) && !ctrlOrAlt ? key : 0;
    // All a key does, it does while it is delivered; after that it is past.
    const unsigned generation = ++generation_;
    QMetaObject::invokeMethod(
        this, [this, generation] { if (generation == generation_) focusKey_ = 0; }, Qt::QueuedConnection);
}

void KeyboardIntent::focusIn(QWidget& widget, Qt::FocusReason reason) {
    // A window or popup handing the focus back keeps the way it came.
    if (windowOrPopup(reason)) return;
    bool fromKeyboard = false;
    switch (reason) {
        case Qt::ShortcutFocusReason: fromKeyboard = true; break;
        case Qt::MouseFocusReason: break;
        // Qt names its own moves (the focused control hidden or disabled) Tab too: the key decides.
        default: fromKeyboard = focusKey_ != 0;
    }
    if (fromKeyboard) keyboardFocus_ = &widget;
    else if (keyboardFocus_ == &widget) keyboardFocus_ = nullptr;
}

void KeyboardIntent::focusOut(const QWidget& widget, Qt::FocusReason reason) {
    if (!windowOrPopup(reason) && keyboardFocus_ == &widget) keyboardFocus_ = nullptr;
}

void KeyboardIntent::release() {
    QWidget* was = keyboardFocus_;
    keyboardFocus_ = nullptr;
    // Its ring goes now, not at its next repaint.
    if (was) was->update();
}

bool KeyboardIntent::holdsBack(QWidget& widget, const QKeyEvent& key) {
    if (keyboardFocus_ == &widget || !widget.hasFocus()) return false;
    switch (key.key()) {
        // Qt's buttons run, and a combo box opens its list, on Space whatever brought the focus.
        case Qt::Key_Space:
        case Qt::Key_Select: return qobject_cast<QAbstractButton*>(&widget) || qobject_cast<QComboBox*>(&widget);
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            // A dialog's push button that takes Return runs itself on it: a message box's own
            // default takes it instead, and elsewhere nothing does.
            auto* button = qobject_cast<QPushButton*>(&widget);
            if (!button || !(button->autoDefault() || button->isDefault())) return false;
            if (auto* box = qobject_cast<QMessageBox*>(button->window())) {
                QPushButton* fallback = box->defaultButton();
                if (fallback && fallback->isVisible() && fallback->isEnabled() && !key.isAutoRepeat()) fallback->click();
            }
            return true;
        }
        default: return false;
    }
}

bool KeyboardIntent::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* press = static_cast<QKeyEvent*>(event);
            keyPressed(press->key(), press->modifiers());
            if (watched->isWidgetType() && holdsBack(*static_cast<QWidget*>(watched), *press)) return true;
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
            focusKey_ = 0;
            release();
            break;
        case QEvent::KeyRelease:
        case QEvent::MouseButtonRelease: focusKey_ = 0; break;
        case QEvent::Polish:
            if (watched->isWidgetType()) FocusRingStyle::adopt(*static_cast<QWidget*>(watched));
            break;
        case QEvent::FocusIn:
            if (watched->isWidgetType()) focusIn(*static_cast<QWidget*>(watched), static_cast<QFocusEvent*>(event)->reason());
            break;
        case QEvent::FocusOut:
            if (watched->isWidgetType()) focusOut(*static_cast<QWidget*>(watched), static_cast<QFocusEvent*>(event)->reason());
            break;
        default: break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tess
