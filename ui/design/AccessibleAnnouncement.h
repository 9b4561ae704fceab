#pragma once

#include <QAccessible>

class QObject;

namespace tess {

// Tells assistive tools of a change, as Qt's own widgets tell of theirs. Each call costs nothing
// while no assistive tool listens.
class AccessibleAnnouncement {
public:
    // Something the user must hear now: an error banner appearing, a send that failed. Said as
    // `source`'s name through the window's `Announcer`.
    static void alert(QObject& source);
    // `source` says something new (its name is its text): a status line such as "Live".
    static void nameChanged(QObject& source);
    // The states in `changed` (checked, selected, busy, …) flipped on `source` or on its child.
    static void stateChanged(QObject& source, QAccessible::State changed, int child = -1);
    // The focus is on `source` (or its child) now; for focus our own code moves without Qt.
    static void focusMoved(QObject& source, int child = -1);
    // A window or sheet came up or went away.
    static void dialogShown(QObject& dialog);
    static void dialogHidden(QObject& dialog);
};

}  // namespace tess
