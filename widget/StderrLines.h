#pragma once

#include <QtGlobal>

#include <string_view>

namespace tess::widget {

// The widget's one way to stderr: a full pipe nobody reads or a stopped terminal would hold a
// plain write, and the window's thread with it, for good; a line that cannot go at once is dropped
// instead. The stderr description itself is never changed: other processes share it. The app has
// a writer of its own like this one; the widget meets the app through the suite file only, never
// through code, so it keeps this small copy.
class StderrLines {
public:
    StderrLines() = delete;

    // Writes `line` as far as it goes at once; true when all of it went.
    static bool say(std::string_view line);

    // Qt's own warnings the same way, for the rest of the process; before the application is
    // made, which warns as it starts. Returns the handler it replaced.
    static QtMessageHandler installForQt();
};

}  // namespace tess::widget
