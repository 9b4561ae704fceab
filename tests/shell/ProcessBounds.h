#pragma once
// Bounds on a whole process's quit or give-up, past the program's own deadline, where no count can
// tell. Each lies at least four times above what an honest run took past its deadline at two busy
// processes per processor under the sanitizers, and at least four times below what the fault it
// catches adds. A busy machine stretches the honest side only: the faults are waits of the program.

#include <chrono>

#include "app/InstanceGate.h"
#include "app/QuitSignals.h"

namespace tess::testing {

// After QuitSignals::kGrace, the last resort's end of a stuck main thread: the fault, a last
// resort a grace late, comes QuitSignals::kGrace after it.
inline constexpr std::chrono::milliseconds kQuitPastTheGrace = QuitSignals::kGrace / 4;

// After InstanceGate::kPeerLimit, a start that gives up on a running instance or the start lock
// and exits: the whole start and exit of tessarin, which took up to about 2 s under the sanitizers at
// two busy processes per processor. The fault never gives up. (A limit that starts afresh for
// each step is caught by the gate's own test, by the deadlines of its waits.)
inline constexpr std::chrono::milliseconds kGivenUpPastTheLimit = 5 * InstanceGate::kPeerLimit;

}  // namespace tess::testing
