#pragma once
// A bus that answers slowly: in front of a real bus, it passes on what each client sends at once,
// and holds everything the bus sends back for `delay` before passing it on, so that every answer
// (the authentication's too) comes that much late.

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/MuteSocket.h"

namespace tess::test {

class SlowBus {
public:
    // `socketPath`: the real bus's socket. Throws std::runtime_error when it cannot listen.
    SlowBus(std::string socketPath, std::chrono::milliseconds delay);
    ~SlowBus();   // closes every connection
    SlowBus(const SlowBus&) = delete;
    SlowBus& operator=(const SlowBus&) = delete;

    std::string busAddress() const { return socket_.busAddress(); }

private:
    void serve();
    void relay(int client);

    MuteSocket socket_;
    std::string upstream_;
    std::chrono::milliseconds delay_;
    int wake_[2] = {-1, -1};
    std::mutex mutex_;
    std::vector<std::thread> relays_;
    std::thread thread_;
};

}  // namespace tess::test
