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
// and exits; the fault never gives up. (Waiting the limit twice over, once for the lock and once
// for the instance, is caught by the gate's own test, by its deadlines.)
inline constexpr std::chrono::milliseconds kGivenUpPastTheLimit = InstanceGate::kPeerLimit;

}  // namespace tess::testing
