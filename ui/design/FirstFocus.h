#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace tess {

// Where the keyboard starts on a screen: its first field, top to bottom, as soon as it appears, so
// that text typed at once lands there. A sheet without a field starts on the screen itself, so that
// Return reaches no button (a bar's Cancel or Done) by chance; Tab goes on from there.
class FirstFocus : public QObject {
    Q_OBJECT
public:
    enum class Fallback { none, screen };

    // The first editable text field `screen` shows, top to bottom then left to right; or null.
    static QWidget* field(const QWidget& screen);
    // Focuses the field, else with `Fallback::screen` the screen itself; returns what it focused.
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
