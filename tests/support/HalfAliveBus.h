#pragma once
// A session bus that answers half-way: it takes every connection and completes the authentication
// (OK, and agreement to pass descriptors), then reads every message and answers none. A bus library
// connecting to it is authenticated and then waits out its time-out for the reply to Hello.

#include <atomic>
#include <string>
#include <thread>

#include "tests/support/MuteSocket.h"

namespace tess::test {

class HalfAliveBus {
public:
    HalfAliveBus();    // throws std::runtime_error when it cannot listen
    ~HalfAliveBus();   // stops answering and closes every connection
    HalfAliveBus(const HalfAliveBus&) = delete;
    HalfAliveBus& operator=(const HalfAliveBus&) = delete;

    std::string busAddress() const { return socket_.busAddress(); }
    // Connections that finished the authentication and began sending messages.
    int begun() const { return begun_; }

private:
    void serve();

    MuteSocket socket_;
    int wake_[2] = {-1, -1};
    std::atomic<int> begun_ = 0;
    std::thread thread_;
};

}  // namespace tess::test
