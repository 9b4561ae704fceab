#pragma once

#include <chrono>
#include <stop_token>
#include <string>

namespace tess {

// The first steps every client of a bus on a local socket takes, bounded by a deadline: a bus is
// another process, which may never answer.
struct BusSocket {
    // Connects the nonblocking socket `fd` to the socket at `path` (an abstract name starts with
    // '\0') before the deadline or a stop: 0 once connected, else why not (an errno value). A bus
    // whose queue is full for a moment is asked again.
    static int connect(int fd, const std::string& path, std::chrono::steady_clock::time_point deadline,
                       const std::stop_token& stop = {});

    // No bus is there at all: no such socket, or one nobody listens on (from connect's error).
    static bool nobodyThere(int error);

    // A client's first bytes: a NUL, then EXTERNAL authentication naming this process's user.
    static std::string authentication();
};

}  // namespace tess
