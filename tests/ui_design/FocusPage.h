#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include "core/design/InterfaceStyle.h"

class QLineEdit;

namespace tess::testing {

// A surface-coloured, active window with a text field before one control, so that a Tab from the
// field is how the control gets the keyboard's focus.
class FocusPage : public QWidget {
public:
    FocusPage(QWidget* control, InterfaceStyle style);

    // Takes the focus back to the field, away from the control.
    void restFocus();
    // Tab from the field, as a user's key does.
    void tabIntoControl();
    // A left click on the control as the window system delivers one: it takes the focus by the
    // control's focus policy (what QApplication does for a spontaneous press), then presses and releases.
    void clickControl();
    // The control as it shows in the window now.
    QImage controlFace();
    QLineEdit* field() const { return field_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* control_;
    QLineEdit* field_;
};

// A key pressed and released on `target`.
void pressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Colours alike within `tolerance` on every channel.
bool near(const QColor& a, const QColor& b, int tolerance = 8);

}  // namespace tess::testing
