#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <stop_token>

namespace tess {

// Lets a test hold a fake's call at a known point: the fake calls wait(), the test waits for the
// call to arrive, does what the race needs (cancel, dismiss, ...) and then opens the gate.
// Copies share one gate.
class Gate {
public:
    Gate() : shared_(std::make_shared<Shared>()) {}

    // Blocks until the gate opens (true) or `stop` is requested first (false).
    bool wait(std::stop_token stop = {}) const {
        std::unique_lock lock(shared_->mutex);
        ++shared_->arrivals;
        shared_->arrived.notify_all();
        return shared_->opened.wait(lock, stop, [this] { return shared_->open; });
    }

    void open() const {
        {
            std::lock_guard lock(shared_->mutex);
            shared_->open = true;
        }
        shared_->opened.notify_all();
    }

    // For the test side: waits until someone opened the gate; false on time-out. Does not count as
    // an arrival.
    bool waitUntilOpen(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
        std::unique_lock lock(shared_->mutex);
        return shared_->opened.wait_for(lock, timeout, [this] { return shared_->open; });
    }

    // Waits until `count` calls have reached wait(); false on time-out.
    bool waitForArrivals(std::size_t count = 1,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
        std::unique_lock lock(shared_->mutex);
        return shared_->arrived.wait_for(lock, timeout, [&] { return shared_->arrivals >= count; });
    }

    std::size_t arrivals() const {
        std::lock_guard lock(shared_->mutex);
        return shared_->arrivals;
    }

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable_any opened;
        std::condition_variable arrived;
        std::size_t arrivals = 0;
        bool open = false;
    };

    std::shared_ptr<Shared> shared_;
};

} // namespace tess
