#pragma once
// A session bus that answers half-way: it takes every connection and completes the authentication
// (OK, and agreement to pass descriptors), then reads every message. What it does with the first
// message of a connection (every client's Hello) is the test's choice; it answers nothing else. A
// bus library connecting to it is authenticated and then waits out its time-out for the reply.

#include <atomic>
#include <string>
#include <thread>

#include "tests/support/MuteSocket.h"

namespace tess::test {

class HalfAliveBus {
public:
    enum class Hello {
        unanswered,   // never answered
        cutShort,     // a reply whose header announces a body that never comes
        answered,     // answered wholly, by the first `wholeAnswers` connections; later ones never
    };

    // `held`: the bus's queue holds one connection and nothing is accepted until release(): a
    // second connect is refused for the moment (EAGAIN), as by a bus too busy to accept.
    // Throws std::runtime_error when it cannot listen.
    explicit HalfAliveBus(Hello hello = Hello::unanswered, bool held = false, int wholeAnswers = 1000);
    ~HalfAliveBus();   // stops answering and closes every connection
    HalfAliveBus(const HalfAliveBus&) = delete;
    HalfAliveBus& operator=(const HalfAliveBus&) = delete;

    std::string busAddress() const { return socket_.busAddress(); }
    const std::string& path() const { return socket_.path(); }
    // Connections that finished the authentication and began sending messages.
    int begun() const { return begun_; }
    // Hello calls answered (wholly or cut short).
    int answered() const { return answered_; }
    // Starts accepting on a held bus.
    void release();

private:
    void serve();

    MuteSocket socket_;
    Hello hello_;
    int wholeAnswers_;
    int wake_[2] = {-1, -1};
    std::atomic<bool> held_;
    std::atomic<int> begun_ = 0;
    std::atomic<int> answered_ = 0;
    std::thread thread_;
};

}  // namespace tess::test
