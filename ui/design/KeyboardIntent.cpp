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

bool isModifier(int key) {
    switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_CapsLock: return true;
        default: return false;
    }
}

// A window of its own that takes the keyboard: not a popup, a tooltip or a splash.
bool isNewWindow(const QWidget& widget) {
    if (!widget.isWindow()) return false;
    const Qt::WindowType type = widget.windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet;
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
    keyLive_ = !isModifier(key);
    // All a key does, it does while it is delivered; after that it is past.
    const unsigned generation = ++generation_;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation != generation_) return;
            focusKey_ = 0;
            keyLive_ = false;
        },
        Qt::QueuedConnection);
}

void KeyboardIntent::windowShown(QWidget& window) {
    // Opened by a key (one being delivered, or run on a control that holds the claim), the window's
    // first focus is the keyboard's; and the key that opened it, still held, repeats into it for nothing.
    const bool claimed = keyboardFocus_ && keyboardFocus_->hasFocus() && keyboardFocus_->window() != &window;
    openedByKey_ = keyLive_ || claimed ? &window : nullptr;
    carriedKey_ = keyDown_;
}

bool KeyboardIntent::takesNewWindowsFocus(QWidget& widget) {
    // Qt's dialogs send a first focus event to a widget that has no focus yet: the real one follows.
    if (!openedByKey_ || widget.window() != openedByKey_ || !widget.hasFocus()) return false;
    openedByKey_ = nullptr;
    // The control that had the claim gets it back when its window is handed the focus again.
    if (keyboardFocus_ && keyboardFocus_->window() != widget.window()) handedFrom_ = keyboardFocus_;
    keyboardFocus_ = &widget;
    return true;
}

void KeyboardIntent::takeBackClaim(QWidget& widget) {
    if (handedFrom_ != &widget) return;
    handedFrom_ = nullptr;
    keyboardFocus_ = &widget;
}

void KeyboardIntent::focusIn(QWidget& widget, Qt::FocusReason reason) {
    if (takesNewWindowsFocus(widget)) return;
    // A window or popup handing the focus back keeps the way it came.
    if (windowOrPopup(reason)) {
        if (reason == Qt::ActiveWindowFocusReason) takeBackClaim(widget);
        return;
    }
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
            if (press->isAutoRepeat() && press->key() == carriedKey_) return true;
            keyPressed(press->key(), press->modifiers());
            if (!isModifier(press->key()) && !press->isAutoRepeat()) keyDown_ = press->key();
            if (watched->isWidgetType() && holdsBack(*static_cast<QWidget*>(watched), *press)) return true;
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
            focusKey_ = 0;
            keyLive_ = false;
            openedByKey_ = nullptr;
            handedFrom_ = nullptr;
            release();
            break;
        case QEvent::KeyRelease: {
            focusKey_ = 0;
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->isAutoRepeat()) break;
            if (key->key() == keyDown_) keyDown_ = 0;
            if (key->key() == carriedKey_) carriedKey_ = 0;
            break;
        }
        case QEvent::MouseButtonRelease: focusKey_ = 0; break;
        case QEvent::Show:
            // Not a window the desktop shows again (after minimising): one the program opens.
            if (!event->spontaneous() && watched->isWidgetType() && isNewWindow(*static_cast<QWidget*>(watched))) {
                windowShown(*static_cast<QWidget*>(watched));
            }
            break;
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
