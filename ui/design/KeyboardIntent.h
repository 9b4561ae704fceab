#pragma once

#include <QObject>
#include <QPointer>

#include <optional>

class QKeyEvent;
class QWidget;

namespace tess {

// Which control holds focus that a key the user pressed brought there: Tab, Backtab, an arrow or a
// shortcut. Qt gives a Tab reason also to focus it moves on its own, when the focused control is
// hidden or disabled, and a window handing focus back names no key at all; so one filter on the
// application watches the keys as they are delivered and the focus as it moves. A mouse press
// anywhere in the program ends that claim: the user has turned to the mouse, and the control keeps
// the focus (a click leaves it where typing goes on) but no longer its ring, until a key moves the
// focus again. The claim is what the ring shows, not what keys may do: Space and Return run the
// focused control however the focus came (a click, the program, an assistive tool), as Qt's own
// buttons do in a dialog. Focus the program moves on from a control that holds the claim keeps it.
// The focus rings of our controls and of Qt's own read it; it is installed by the first that asks,
// and from then on dresses Qt's push buttons and combo boxes in our ring as they are polished
// (FocusRingStyle). A window opened by a key (shown while the key is delivered, or while the
// focused control holds the claim) keeps the keyboard's claim: its first focus holds it, and the key
// that opened it runs nothing anywhere until it is let go, however its repeats come (flagged as
// repeats, or as the bare release and press of one instant that X sends to a window that has just
// taken the keyboard).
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

    void keyPressed(int key, Qt::KeyboardModifiers modifiers);
    void focusIn(QWidget& widget, Qt::FocusReason reason);
    void focusOut(QWidget& widget, Qt::FocusReason reason);
    void release();
    void windowShown(QWidget& window);
    // The first focus of a window a key opened is the keyboard's; says whether this was it.
    bool takesNewWindowsFocus(QWidget& widget);
    void takeBackClaim(QWidget& widget);
    // Whether the key event belongs to the key still held from before the last window came.
    bool carried(const QKeyEvent& key);

    int focusKey_ = 0;
    unsigned generation_ = 0;
    QPointer<QWidget> keyboardFocus_;
    // A key other than a modifier is being delivered.
    bool keyLive_ = false;
    // The key held down now, and the one that was held when the last window came.
    int keyDown_ = 0;
    int carriedKey_ = 0;
    // When the carried key last went up: a press at that same instant is its repeat.
    std::optional<quint64> carriedUpAt_;
    // The key last let go, and when.
    struct {
        int key = 0;
        quint64 at = 0;
    } lastUp_;
    // The control that lost the claim to focus the program moved.
    QPointer<QWidget> claimMovedFrom_;
    // The window shown while the keyboard was in charge, until its first focus.
    QPointer<QWidget> openedByKey_;
    // The control whose claim went to such a window.
    QPointer<QWidget> handedFrom_;
};

}  // namespace tess
