#pragma once
// A reference task for bounds on a whole process's start, quit or wait: one start and exit of this
// very test program that runs no test (offscreen, without a session bus), timed. A loaded machine,
// short of processors or of memory, or an instrumented build stretches it as much as the work a
// test sets it beside, so a margin that grows with it keeps an honest run inside the bound.

#include <chrono>

namespace tess::testing {

class ReferenceStart {
public:
    // One start, timed now. Throws std::runtime_error when the program cannot be started, or
    // fails.
    static std::chrono::milliseconds time();

    // A test's margin past a deadline of the program: `starts` reference starts, one after another,
    // timed now (a run of them evens out a moment's load), never past `cap`, which stays below the
    // fault the bound catches.
    static std::chrono::milliseconds margin(int starts, std::chrono::milliseconds cap);
};

}  // namespace tess::testing
