#pragma once
// This process's memory as the kernel reports it, in bytes (0 when it cannot be read).

#include <cstdint>

namespace tess::bench {

std::uint64_t residentBytes();       // resident now
std::uint64_t peakResidentBytes();   // the most that was ever resident

}  // namespace tess::bench
