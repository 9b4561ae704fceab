#pragma once

#include <ostream>

namespace tess {

// The file descriptors a start needs. Below them a start does not end with a message of ours: Qt
// aborts without its platform plugin, GLib traps without a pipe for its main loop, leaving the
// instance socket behind. A start on an X server with a session bus (where it takes the most)
// holds 17 descriptors, the standard three among them: about twice that is asked for.
class DescriptorLimit {
public:
    DescriptorLimit() = delete;

    static constexpr int kStartFloor = 32;

    // Raises the soft limit to the hard one, then counts the descriptors free, up to `wanted`.
    static int raiseAndCountFree(int wanted);

    // Before anything else of a start: true when at least kStartFloor descriptors are free, else
    // one line on `log`.
    static bool enoughToStart(std::ostream& log);
};

}  // namespace tess
