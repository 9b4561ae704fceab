#include "core/store/OrderlyQuit.h"

#include <cstdlib>

#include "core/foundation/StderrLine.h"

namespace tess {

int quitAfterEffects(int status, std::chrono::milliseconds limit, EffectPool& pool) {
    if (pool.shutdown(limit)) return status;
    // Past the limit nothing may hold the end: a stderr that takes nothing loses the line.
    StderrLine::sayWithoutWaiting("tessarin: work still running at quit was abandoned\n");
    std::_Exit(status);
}

} // namespace tess
