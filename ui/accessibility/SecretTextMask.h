#pragma once

#include <QAccessible>

namespace tess {

// Keeps what a password field holds from every assistive tool. Qt's widgets tell the tools of each
// change to a field's text with the text itself, and the platform's bridge sends that on whatever
// the field's interface reads; so the change events of a field that does not show its text as typed
// go on with each character as "•", as the field draws it: the same length, place and cursor, so a
// reader still follows each key and the field's length, and never hears a character.
class SecretTextMask {
public:
    // Once the QApplication exists, before the first window: every accessibility event passes the
    // mask first, then goes on to the update handler installed before it, or to the platform's
    // bridge where there is none; a focus that says nothing new goes no further (FocusRepeats).
    // With the mask already in front, nothing changes.
    static void install();
    static bool isInFront();

    // Puts `next` where the mask passes events on to, in place of what it was installed over (the
    // bridge, as nullptr, or an earlier handler): a test's listener standing where the bridge does.
    // Returns what was there, to be put back.
    static QAccessible::UpdateHandler setBehind(QAccessible::UpdateHandler next);
};

}  // namespace tess
