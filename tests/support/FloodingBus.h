#pragma once
// A session bus that lets a client in and then floods it and drops it: it completes the
// authentication, answers Hello and the accessibility bus's address (its own), and then, at the
// client's next call or 200 ms after its last answer, sends thousands of signals nobody asked for
// and resets the connection. A bus library's call pending at that moment never gets its reply.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/MuteSocket.h"

namespace tess::test {

class FloodingBus {
public:
    FloodingBus();    // throws std::runtime_error when it cannot listen
    ~FloodingBus();   // drops every connection
    FloodingBus(const FloodingBus&) = delete;
    FloodingBus& operator=(const FloodingBus&) = delete;

    std::string busAddress() const { return socket_.busAddress(); }
    // Connections flooded and reset so far.
    int resets() const { return resets_; }

private:
    void serve();
    void converse(int fd);

    MuteSocket socket_;
    int wake_[2] = {-1, -1};
    std::atomic<bool> stopping_ = false;
    std::atomic<int> connections_ = 0;
    std::atomic<int> resets_ = 0;
    std::mutex mutex_;
    std::vector<std::thread> peers_;
    std::thread thread_;
};

}  // namespace tess::test
