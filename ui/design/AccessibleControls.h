#pragma once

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
};

}  // namespace tess
