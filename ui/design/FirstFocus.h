#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace tess {

// Where the keyboard starts on a screen: its first field, top to bottom, as soon as it appears, so
// that text typed at once lands there. A screen without a field starts on its first list that has
// rows, else on its first control in Tab order (a bar's Cancel or Done only where nothing else is),
// so that the focus is always on something a reader can name; Tab goes on from there.
class FirstFocus : public QObject {
    Q_OBJECT
public:
    enum class Fallback { none, control };

    // The first editable text field `screen` shows, top to bottom then left to right; or null.
    static QWidget* field(const QWidget& screen);
    // The control a screen without a field starts on; null when it has none.
    static QWidget* control(const QWidget& screen);
    // Focuses the field, else with `Fallback::control` the first control (of the window, where the
    // screen has none yet); returns what it focused.
    // In a window not yet active the focus waits there for its activation.
    static QWidget* give(QWidget& screen, Fallback fallback);

    // Gives whenever `screen` is shown, and again when its window becomes active or a page inside
    // it changes while the focus is still where this put it or nowhere in the screen. The screen
    // owns what this makes.
    static void follow(QWidget& screen, Fallback fallback);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FirstFocus(QWidget& screen, Fallback fallback);

    void watchPages();
    void pageChanged();
    // True while the user has put the focus nowhere of their own in the screen.
    bool unclaimed() const;
    void giveAgain();

    QWidget& screen_;
    Fallback fallback_;
    QPointer<QWidget> window_;
    QPointer<QWidget> placed_;
};

}  // namespace tess
