#pragma once

#include <QString>

class QDialog;

namespace tess {

// Room for a small dialog's whole title in the desktop's title bar. The window manager draws the
// title in its own font, centred between the window's buttons, and cuts what does not fit ("Error"
// came out as "!"); Qt leaves a message box only 50 px beside its title's width.
struct WindowTitleRoom {
    WindowTitleRoom() = delete;

    // The width a window needs to show `title` whole: the title in the title bar's font, bold as
    // title bars draw it, with room on either side for the buttons of one side.
    static int widthFor(const QString& title);

    // Makes `dialog` at least that wide for its current title, never wider than its screen or the
    // window it opens over. A message box keeps it however it sizes itself, and is itself never
    // wider than that window: its text wraps instead. Call once its texts and buttons are set.
    static void reserve(QDialog& dialog);
};

}  // namespace tess
