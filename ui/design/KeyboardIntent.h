#pragma once

#include <QObject>
#include <QPointer>

#include <optional>

class QKeyEvent;
class QWidget;

namespace tess {

// Which control holds focus that a key the user pressed brought there, and so shows the ring: focus a
// key moved (Tab, Backtab, an arrow, a shortcut), and focus the program or an assistive tool set
// while the keyboard was the user's last hand. Qt gives a Tab reason also to focus it moves on its
// own, when the focused control is hidden or disabled, and a window handing focus back names no key
// at all; so one filter on the application watches the keys as they are delivered and the focus as
// it moves. A mouse press anywhere in the program ends that claim: the user has turned to the
// mouse, and the control keeps the focus (a click leaves it where typing goes on; a reader hears
// the same focus) but no longer its ring, until a key moves the focus again. A key acts only where
// the user sees it go: Space and Return run nothing on a control without the ring; a field that
// takes typing shows its caret instead, and a popup its chosen item. Keys sent on to a window a
// modal one stands over (the accessibility bridge sends each on anew, later) are dropped, as the
// window system's own are.
// The focus rings of our controls and of Qt's own read it; it is installed by the first that asks,
// and from then on dresses Qt's push buttons and combo boxes in our ring as they are polished
// (FocusRingStyle). A window opened while the keyboard is the user's hand keeps the keyboard's
// claim: its first focus holds it, and the key that opened it runs nothing anywhere until it is let
// go, however its repeats come (flagged as repeats, or as the bare release and press that X sends
// to a window that has just taken the keyboard; the X server says whether the key went up between).
class KeyboardIntent : public QObject {
    Q_OBJECT
public:
    // Starts watching, if nothing did yet: called before the first key that may move the focus.
    static void watch();
    // Whether `widget` has the focus, and a key brought it (or the keys used inside it, `mark`).
    static bool holdsKeyboardFocus(const QWidget& widget);
    // Keys moved something inside `widget`, which had the focus already (a list's rows, a choice).
    static void mark(QWidget& widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyboardIntent();
    static KeyboardIntent* installed();

    void keyPressed(int key);
    void mousePressed();
    void focusIn(QWidget& widget, Qt::FocusReason reason);
    void focusOut(QWidget& widget, Qt::FocusReason reason);
    // Whether the key event, delivered to `widget`, is kept from it.
    bool withheld(QWidget& widget, const QKeyEvent& key);
    void release();
    void windowShown(QWidget& window);
    // The first focus of a window a key opened is the keyboard's; says whether this was it, or
    // Qt's stand-in for it.
    bool takesNewWindowsFocus(QWidget& widget);
    void takeBackClaim(QWidget& widget);
    // Whether the key event belongs to the key still held from before the last window came.
    bool carried(const QKeyEvent& key);
    bool repeatOfCarried(const QKeyEvent& press) const;

    QPointer<QWidget> keyboardFocus_;
    // The user's last hand was the keyboard: no mouse press since the last key.
    bool keyboardLast_ = false;
    // The key held down now, and the one that was held when the last window came.
    int keyDown_ = 0;
    int carriedKey_ = 0;
    // A key let go: when, and whether the X server still held it down then (a repeat's release).
    struct Up {
        quint64 at = 0;
        std::optional<bool> held;
    };
    // When the carried key last went up: the press that follows a repeat's release is its repeat.
    std::optional<Up> carriedUp_;
    // The key last let go, its native code, and when.
    struct {
        int key = 0;
        quint32 code = 0;
        quint64 at = 0;
    } lastUp_;
    // A key kept from a control without the ring, until it is let go.
    int withheldKey_ = 0;
    // The window shown while the keyboard was in charge, until its first focus.
    QPointer<QWidget> openedByKey_;
    // The control whose claim went to such a window.
    QPointer<QWidget> handedFrom_;
};

}  // namespace tess
