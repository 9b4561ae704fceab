#include "ui/design/KeyboardIntent.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>

#include <utility>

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

// The most between the release and the press of one repeat of a held key, in milliseconds. X
// stamps the two of one repeat alike, or a few milliseconds apart where the server was kept from
// its work between them on a busy machine; no hand lets a key go and presses it again within 30.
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
    if (keyDown_ != 0) {
        if (keyDown_ != carriedKey_) carriedUpAt_.reset();
        carriedKey_ = keyDown_;
    } else if (lastUp_.key != 0) {
        // Shown between the release and the press of one repeat: that press is the held key's.
        carriedKey_ = lastUp_.key;
        carriedUpAt_ = lastUp_.at;
    }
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
    // The program moving the focus on from the keyboard's control (a page turned, a reader's
    // choice) leaves the user at the keyboard.
    const QPointer<QWidget> movedFrom = std::exchange(claimMovedFrom_, nullptr);
    bool fromKeyboard = false;
    switch (reason) {
        case Qt::ShortcutFocusReason: fromKeyboard = true; break;
        case Qt::MouseFocusReason: break;
        case Qt::OtherFocusReason: fromKeyboard = focusKey_ != 0 || (movedFrom && movedFrom->window() == widget.window()); break;
        // Qt names its own moves (the focused control hidden or disabled) Tab too: the key decides.
        default: fromKeyboard = focusKey_ != 0;
    }
    if (fromKeyboard) keyboardFocus_ = &widget;
    else if (keyboardFocus_ == &widget) keyboardFocus_ = nullptr;
}

void KeyboardIntent::focusOut(QWidget& widget, Qt::FocusReason reason) {
    if (windowOrPopup(reason) || keyboardFocus_ != &widget) return;
    keyboardFocus_ = nullptr;
    if (reason != Qt::OtherFocusReason) return;
    // The program hands the focus on at once (out, then in): only the next focus of this turn takes it.
    claimMovedFrom_ = &widget;
    QMetaObject::invokeMethod(this, [this] { claimMovedFrom_ = nullptr; }, Qt::QueuedConnection);
}

void KeyboardIntent::release() {
    QWidget* was = keyboardFocus_;
    keyboardFocus_ = nullptr;
    // Its ring goes now, not at its next repaint.
    if (was) was->update();
}

bool KeyboardIntent::carried(const QKeyEvent& key) {
    if (carriedKey_ == 0 || key.key() != carriedKey_) return false;
    if (key.type() == QEvent::KeyRelease) {
        if (!key.isAutoRepeat()) carriedUpAt_ = key.timestamp();
        return true;
    }
    // X repeats a key as a release and a press of one instant (a millisecond apart where the two
    // straddle one): no hand lets a key go and presses it again so fast. A press at a later instant,
    // or with no release seen (it went to no window of ours), is the user's own, as is one a
    // program made, which bears no time.
    const quint64 at = key.timestamp();
    const bool repeat = carriedUpAt_ && at != 0 && at >= *carriedUpAt_ && at - *carriedUpAt_ <= kRepeatGap;
    if (key.isAutoRepeat() || repeat) return true;
    carriedKey_ = 0;
    carriedUpAt_.reset();
    return false;
}

bool KeyboardIntent::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* press = static_cast<QKeyEvent*>(event);
            if (carried(*press)) return true;
            keyPressed(press->key(), press->modifiers());
            if (!isModifier(press->key()) && !press->isAutoRepeat()) keyDown_ = press->key();
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
            focusKey_ = 0;
            keyLive_ = false;
            openedByKey_ = nullptr;
            handedFrom_ = nullptr;
            claimMovedFrom_ = nullptr;
            release();
            break;
        case QEvent::KeyRelease: {
            focusKey_ = 0;
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!key->isAutoRepeat() && key->key() == keyDown_) keyDown_ = 0;
            if (!key->isAutoRepeat() && !isModifier(key->key())) lastUp_ = {key->key(), key->timestamp()};
            if (carried(*key)) return true;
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
