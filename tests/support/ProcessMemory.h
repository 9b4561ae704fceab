#pragma once
// This process's memory as the kernel reports it, in bytes (0 when it cannot be read).

#include <cstdint>

namespace tess::test {

std::uint64_t residentBytes();       // resident now
std::uint64_t peakResidentBytes();   // the most that was ever resident
// Starts the peak afresh from what is resident now.
void resetPeakResident();
// Allocated on the heap and not yet freed, by every thread: what the program holds, whatever the
// allocator keeps resident after it was freed.
std::uint64_t heapInUseBytes();

}  // namespace tess::test
