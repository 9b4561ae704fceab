#pragma once
// A reply body the test writes piece by piece while the client is reading it (event streams).

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace tess::test {

class EventFeed {
public:
    void push(std::string piece);
    void close();   // ends the reply after what was pushed

    // For the service: waits up to `wait` for the next piece; nullopt on timeout.
    // `ended` becomes true once the feed is closed and drained.
    std::optional<std::string> next(std::chrono::milliseconds wait, bool& ended);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> pieces_;
    bool closed_ = false;
};

}  // namespace tess::test
