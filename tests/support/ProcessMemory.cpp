#include "tests/support/ProcessMemory.h"

#include <fstream>
#include <string>
#include <string_view>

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

}  // namespace tess::test
