#pragma once

#include <string_view>

#include <unistd.h>

namespace tess {

// A line for stderr from a thread that must never wait on it (the quit from aside): a stopped
// terminal (Ctrl+S), a full pipe nobody reads or a stuck log socket would hold a plain write for
// good. Nothing is changed for the other writers of the same pipe or terminal: they keep waiting
// as they always did.
class StderrLine {
public:
    StderrLine() = delete;

    // Writes `line` to `fd` as far as it goes at once; true when all of it went. A pipe takes a
    // short line whole or not at all; a terminal may take part of it, and the rest is dropped.
    static bool sayWithoutWaiting(std::string_view line, int fd = STDERR_FILENO);
};

}  // namespace tess
