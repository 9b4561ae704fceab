#pragma once

#include "core/store/MainThreadExecutor.h"

#include <functional>
#include <memory>

class QObject;

namespace tess {

// Runs posted tasks on the GUI thread as queued calls on a QObject living there. post() is safe
// from any thread; tasks run in posting order, from the event loop. Create it after the
// QApplication, on any thread.
class QtMainThreadExecutor final : public MainThreadExecutor {
public:
    QtMainThreadExecutor();
    ~QtMainThreadExecutor() override;
    QtMainThreadExecutor(const QtMainThreadExecutor&) = delete;
    QtMainThreadExecutor& operator=(const QtMainThreadExecutor&) = delete;

    void post(std::function<void()> task) override;

private:
    std::unique_ptr<QObject> context_;
};

} // namespace tess
