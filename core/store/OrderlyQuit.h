#pragma once

#include "core/store/EffectPool.h"

#include <chrono>

namespace tess {

// The last step of main, once the screens and their stores are gone: cancels every effect still
// running, lets work marked MustFinish end, and returns `status` only when no effect thread runs
// any more, so none runs while static objects are destroyed. When work still runs after `limit`,
// the process ends here with `status` without running static destructors.
int quitAfterEffects(int status, std::chrono::milliseconds limit, EffectPool& pool = *EffectPool::shared());

} // namespace tess
