#include "core/store/UniqueStamp.h"

#include <atomic>

namespace tess {

std::uint64_t nextUniqueStamp() {
    static std::atomic<std::uint64_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace tess
