#pragma once

namespace tess::widget {

// Standard input, output and error as a start finds them. One that the parent left closed would be
// the next file the widget opens: stderr would become its display connection, and its first line
// would go to the display server instead, which then drops the connection. The app does the same at
// its start; the widget meets the app through the suite file only, never through code, so it keeps
// this small copy.
class StandardDescriptors {
public:
    StandardDescriptors() = delete;

    // Before anything else of a start: each of the three that is closed is opened on /dev/null.
    // False when that could not be done; the start then ends without a word, having nowhere to
    // say it.
    static bool openClosedOnNull();
};

}  // namespace tess::widget
