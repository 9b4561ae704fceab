#include "ui/design/KeyboardIntent.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include "ui/design/AccessibleControls.h"
#include "ui/design/FocusRingStyle.h"
#include "ui/platform/PressedKeys.h"

namespace tess {
namespace {

// A window or a popup taking the focus away and handing it back.
bool windowOrPopup(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

// Off X, the most between the release and the press of one repeat of a held key, in milliseconds:
// a window system stamps the two of one repeat alike, or a few milliseconds apart; no hand lets a
// key go and presses it again within 30.
constexpr quint64 kRepeatGap = 30;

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

// The keys that run the focused control.
bool runsControl(int key) {
    return key == Qt::Key_Space || key == Qt::Key_Select || key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A field that takes typing: its caret shows where the keys go.
bool takesTyping(const QWidget& widget) {
    if (const auto* line = qobject_cast<const QLineEdit*>(&widget)) return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(&widget)) return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(&widget)) return !plain->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(&widget)) return combo->isEditable();
    return qobject_cast<const QAbstractSpinBox*>(&widget) != nullptr;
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

void KeyboardIntent::keyPressed(int key) {
    if (!isModifier(key)) keyboardLast_ = true;
}

void KeyboardIntent::mousePressed() {
    keyboardLast_ = false;
    openedByKey_ = nullptr;
    handedFrom_ = nullptr;
    release();
}

void KeyboardIntent::windowShown(QWidget& window) {
    // Opened while the keyboard is the user's hand, the window's first focus is the keyboard's; and
    // the key that opened it, still held, repeats into it for nothing.
    openedByKey_ = keyboardLast_ ? &window : nullptr;
    if (keyDown_ != 0) {
        if (keyDown_ != carriedKey_) carriedUp_.reset();
        carriedKey_ = keyDown_;
    } else if (lastUp_.key != 0) {
        // Shown between the release and the press of one repeat: that press is the held key's,
        // unless the server says the key is up.
        const std::optional<bool> held = PressedKeys::isDown(lastUp_.code);
        if (held == false) return;
        carriedKey_ = lastUp_.key;
        carriedUp_ = Up{lastUp_.at, held};
    }
}

bool KeyboardIntent::takesNewWindowsFocus(QWidget& widget) {
    if (!openedByKey_ || widget.window() != openedByKey_) return false;
    // Qt's dialogs send a first focus event to a widget that has no focus yet: the real one follows.
    if (!widget.hasFocus()) return true;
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
    // A key moving the focus, Qt moving it on from a control hidden or disabled, the program or a
    // reader moving it: the keyboard's if the user's last hand was the keyboard.
    const bool fromKeyboard = reason == Qt::ShortcutFocusReason || (reason != Qt::MouseFocusReason && keyboardLast_);
    if (fromKeyboard) keyboardFocus_ = &widget;
    else if (keyboardFocus_ == &widget) keyboardFocus_ = nullptr;
}

void KeyboardIntent::focusOut(QWidget& widget, Qt::FocusReason reason) {
    if (!windowOrPopup(reason) && keyboardFocus_ == &widget) keyboardFocus_ = nullptr;
}

void KeyboardIntent::release() {
    QWidget* was = keyboardFocus_;
    keyboardFocus_ = nullptr;
    // Its ring goes now, not at its next repaint.
    if (was) was->update();
}

bool KeyboardIntent::withheld(QWidget& widget, const QKeyEvent& key) {
    if (key.type() == QEvent::KeyRelease) {
        if (withheldKey_ == 0 || key.key() != withheldKey_) return false;
        if (!key.isAutoRepeat()) withheldKey_ = 0;
        return true;
    }
    // Where a modal window stands over the control, as a click there is refused.
    if (AccessibleControls::blockedByModal(widget)) return true;
    // Only where the key is delivered first: the focused control, or the window where none has focus.
    QWidget* focused = QApplication::focusWidget();
    if (focused ? focused != &widget : !widget.isWindow()) return false;
    const bool runsUnseen = runsControl(key.key()) && !(focused && holdsKeyboardFocus(*focused)) &&
                            !(focused && takesTyping(*focused)) && widget.window()->windowType() != Qt::Popup;
    if (runsUnseen) withheldKey_ = key.key();
    return runsUnseen;
}

bool KeyboardIntent::repeatOfCarried(const QKeyEvent& press) const {
    // With no release seen (it went to no window of ours) the press is the user's own.
    if (!carriedUp_) return false;
    if (carriedUp_->held) return *carriedUp_->held;
    // Off X, a press of the release's instant is its repeat; one a program made bears no time.
    const quint64 at = press.timestamp();
    return at != 0 && at >= carriedUp_->at && at - carriedUp_->at <= kRepeatGap;
}

bool KeyboardIntent::carried(const QKeyEvent& key) {
    if (carriedKey_ == 0 || key.key() != carriedKey_) return false;
    if (key.type() == QEvent::KeyRelease) {
        // Asked once the release is delivered: the server holds the key still where X repeats it.
        if (!key.isAutoRepeat()) carriedUp_ = Up{key.timestamp(), PressedKeys::isDown(key.nativeScanCode())};
        return true;
    }
    if (key.isAutoRepeat() || repeatOfCarried(key)) return true;
    carriedKey_ = 0;
    carriedUp_.reset();
    return false;
}

bool KeyboardIntent::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            // Seen as each widget gets it: not at its window, where a filter (the accessibility
            // bridge) may take it and send it on anew later.
            if (!watched->isWidgetType()) break;
            const auto* press = static_cast<QKeyEvent*>(event);
            if (carried(*press)) return true;
            keyPressed(press->key());
            if (!isModifier(press->key()) && !press->isAutoRepeat()) keyDown_ = press->key();
            if (withheld(*static_cast<QWidget*>(watched), *press)) return true;
            break;
        }
        case QEvent::KeyRelease: {
            if (!watched->isWidgetType()) break;
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!key->isAutoRepeat() && key->key() == keyDown_) keyDown_ = 0;
            if (!key->isAutoRepeat() && !isModifier(key->key())) lastUp_ = {key->key(), key->nativeScanCode(), key->timestamp()};
            if (carried(*key)) return true;
            if (withheld(*static_cast<QWidget*>(watched), *key)) return true;
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress: mousePressed(); break;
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
