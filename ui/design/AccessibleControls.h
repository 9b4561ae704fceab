#pragma once

#include <functional>

class QWidget;

namespace tess {

// Makes the design system's controls real controls to assistive tools: one factory of accessible
// interfaces, by class (a tap target is a button, link, switch or tab; a segmented control a list
// of page tabs; a label static text; a QR view an image; a symbol beside a text nothing).
class AccessibleControls {
public:
    // Once the QApplication exists and before the first window is made; installing again is harmless.
    static void install();

    // A widget that only adorns (a picture beside the text that says the same): left out of the tree.
    // A symbol is, until a screen names it with setAccessibleName.
    static void setDecorative(QWidget& widget, bool decorative = true);
    static bool isDecorative(const QWidget& widget);

    // Whether a modal window stands over the control's window, so that a click there is refused:
    // an assistive tool's action is refused there too.
    static bool blockedByModal(const QWidget& control);
    // Runs an assistive tool's action once its call has been answered: what it opens (a menu, a
    // message box) runs its own loop, and the tool waits for no window of ours.
    static void actLater(QWidget& control, std::function<void()> action);
};

}  // namespace tess
