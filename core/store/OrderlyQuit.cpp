#include "core/store/OrderlyQuit.h"

#include <cstdio>
#include <cstdlib>

namespace tess {

int quitAfterEffects(int status, std::chrono::milliseconds limit, EffectPool& pool) {
    if (pool.shutdown(limit)) return status;
    std::fputs("tessarin: work still running at quit was abandoned\n", stderr);
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace tess
