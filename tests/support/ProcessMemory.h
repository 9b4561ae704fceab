#pragma once
// This process's memory as the kernel reports it, in bytes (0 when it cannot be read).

#include <cstdint>

namespace tess::test {

std::uint64_t residentBytes();       // resident now
std::uint64_t peakResidentBytes();   // the most that was ever resident
// Starts the peak afresh from what is resident now.
void resetPeakResident();

}  // namespace tess::test
