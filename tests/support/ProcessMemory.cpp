#include "tests/support/ProcessMemory.h"

#include <malloc.h>

#include <cstddef>
#include <fstream>
#include <string>
#include <string_view>

#include "tests/support/Sanitizers.h"

#if defined(TESS_SANITIZED)
// The sanitizer runtime's count; GCC installs no header of the allocator's interface.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace tess::test {
namespace {

std::uint64_t statusBytes(std::string_view field) {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == field) {
            std::uint64_t kib = 0;
            status >> kib;
            return kib * 1024;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

}  // namespace

std::uint64_t residentBytes() { return statusBytes("VmRSS:"); }

std::uint64_t peakResidentBytes() { return statusBytes("VmHWM:"); }

void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

std::uint64_t heapInUseBytes() {
#if defined(TESS_SANITIZED)
    // The sanitizer's allocator stands in for glibc's, whose counts then hold nothing of ours.
    return __sanitizer_get_current_allocated_bytes();
#else
    // Every arena's chunks in use, and the large blocks mapped apart.
    const struct mallinfo2 heap = ::mallinfo2();
    return heap.uordblks + heap.hblkhd;
#endif
}

}  // namespace tess::test
