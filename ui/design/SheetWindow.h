#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

class QDialog;
class QWidget;

namespace tess {

class ScreenBar;
class TapTarget;

// What makes a dialog a sheet on the desktop: a window of its own that stands over the window it
// was opened from, transient for it, at its place and size whenever the sheet shows and while that
// window moves or changes size, and titled with the screen it shows: the title of the bar at its
// top, or else the screen's own window title, following changes of either. The keyboard starts in
// the screen's first field, or its first control (FirstFocus), each time the sheet shows. A sheet is never smaller than
// the main window's least size, at which every screen keeps its controls in view or a scroll away.
class SheetWindow : public QObject {
    Q_OBJECT
public:
    static constexpr QSize kMinimumSize{340, 480};

    // The sheet owns what this makes; `screen` is what the sheet shows (inside it).
    static void attach(QDialog& sheet, QWidget& screen);
    // Escape on an attached sheet taps `cancel`, as a Cancel button means the same, rather than
    // closing the sheet the way a swipe does.
    static void escapeTaps(QDialog& sheet, TapTarget& cancel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SheetWindow(QDialog& sheet, QWidget& screen);

    void retitle();
    void cover();

    QDialog& sheet_;
    QPointer<QWidget> screen_;
    QPointer<QWidget> owner_;
    QPointer<ScreenBar> bar_;
    QPointer<TapTarget> cancel_;
};

}  // namespace tess
