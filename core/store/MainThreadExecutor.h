#pragma once

#include <functional>

namespace tess {

// Runs work on the main thread. post() may be called from any thread; tasks run one at a time on
// the main thread, in the order they were posted.
class MainThreadExecutor {
public:
    virtual ~MainThreadExecutor() = default;
    virtual void post(std::function<void()> task) = 0;
};

} // namespace tess
