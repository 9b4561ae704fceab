#pragma once

namespace tess {

// Standard input, output and error as a start finds them. One that the parent left closed would
// be the next file the program opens, and a line meant for stderr would land in that file (the
// instance's start lock, the settings).
class StandardDescriptors {
public:
    StandardDescriptors() = delete;

    // Before anything else of a start: each of the three that is closed is opened on /dev/null.
    // False when that could not be done; the start then ends without a word, having nowhere to
    // say it.
    static bool openClosedOnNull();
};

}  // namespace tess
