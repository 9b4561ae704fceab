#pragma once

#include <string_view>

#include <unistd.h>

namespace tess {

// The program's one way to stderr, from any thread: a stopped terminal (Ctrl+S), a full pipe
// nobody reads or a stuck log socket would hold a plain write for good, and the thread with it
// (the window's, or the quit's). A line that cannot go at once is dropped instead. The stderr
// description itself is never changed: other processes sharing it (the shell's terminal among
// them) keep it as it was.
class StderrLine {
public:
    StderrLine() = delete;

    // Writes `line` to `fd` as far as it goes at once; true when all of it went. A pipe takes a
    // short line whole or not at all; a terminal may take part of it, and the rest is dropped.
    // Allocates nothing: a thread stuck elsewhere may hold the heap's lock.
    static bool sayWithoutWaiting(std::string_view line, int fd = STDERR_FILENO);
};

}  // namespace tess
