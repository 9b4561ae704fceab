#pragma once

#include <QAccessible>

namespace tess {

// A reader says a control, and the window when the focus enters one, each time it hears the focus
// land. Qt lands it twice on one control as a sheet opens (once as the dialog shows, once as it
// becomes active), and on a bare page for a moment when a page turned to has no control, before the
// screen gives it on: neither is news to the user, and each makes the reader say the sheet again.
class FocusRepeats {
public:
    // Whether `event` says nothing new: a focus on the control (and child) the last focus passed on
    // was on, with the focus not moved and no window becoming active or inactive since; a focus on
    // a container that takes none of its own; or a focus on a control the focus has already left.
    static bool drops(QAccessibleEvent& event);
};

}  // namespace tess
