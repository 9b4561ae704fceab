#pragma once

#include <ostream>

namespace tess {

// The file descriptors a start needs. Below them a start that shows a window does not end with a
// message of ours: Qt aborts without its platform plugin, GLib traps without a pipe for its main
// loop, leaving the instance socket behind. A start on an X server with a session bus (where it
// takes the most) holds 17 descriptors, the standard three among them: about twice that is asked
// for. A later start that only hands its link to the running instance needs a few.
class DescriptorLimit {
public:
    DescriptorLimit() = delete;

    static constexpr int kStartFloor = 32;
    // The quit signals' pipe (two ends), the start lock and the socket that asks the instance.
    static constexpr int kHandOverFloor = 4;

    // Raises the soft limit to the hard one, then counts the descriptors free, up to `wanted`.
    static int raiseAndCountFree(int wanted);

    // The one line that says `free` descriptors are too few to start.
    static void sayTooFew(std::ostream& log, int free);
};

}  // namespace tess
