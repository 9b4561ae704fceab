#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace tess {

// A bus of the process's own in front of another bus, for one client that must never wait on
// that bus without a limit: a bus library's connect waits for the bus's answer to Hello for 25 s
// (Qt's, on the calling thread, ending the process if it then fails), and its calls wait as long.
// The relay connects to the bus first, and authenticates and makes the first call (Hello) before
// a deadline; a bus that does not is not relayed. The client connects to the relay's private
// socket instead of the bus: its authentication and its Hello are answered by the relay at once,
// with the name the bus gave, and from then on messages pass both ways unchanged. While a call of
// the client's waits, the relay hears from the bus (it asks the bus itself, now and then): a bus
// that sends nothing for the call limit went silent; it is cut off, as is a bus that closes, sends
// what no bus sends, or stops taking what is sent to it, and every call of the client's, waiting
// or later, is answered at once with an error. A bus that speaks is kept however busy; a call it
// leaves unanswered for kLateCalls call limits (a peer on it that hangs) is answered with that
// error alone.
class BusRelay {
    struct Key {};

public:
    // The longest message the relay takes from the bus (a client's calls and signals are small).
    static constexpr std::size_t kMaxFromBus = 4 * 1024 * 1024;
    // The most bytes held for one side before the relay stops reading the other (for the client)
    // or cuts the bus off (for the bus).
    static constexpr std::size_t kMostQueued = 16 * 1024 * 1024;
    // How many call limits a call waits on a bus that speaks.
    static constexpr int kLateCalls = 4;
    // How often, within a call limit, the relay asks a bus it has not heard from while calls wait.
    static constexpr int kAsksPerLimit = 4;
    // The error the client's calls get once the bus is cut off.
    static constexpr const char* kNoReply = "org.freedesktop.DBus.Error.NoReply";

    // Relays the bus at the local socket `socketPath` (an abstract name starts with '\0'). Null
    // when that bus did not connect, authenticate and answer Hello before `deadline`, or the relay
    // could not listen.
    // `whenCut` runs once, on the relaying thread, when the bus is cut off.
    static std::unique_ptr<BusRelay> open(const std::string& socketPath, std::chrono::steady_clock::time_point deadline,
                                          std::chrono::milliseconds callLimit, std::function<void()> whenCut = {});

    struct Work;   // what the relaying thread owns
    BusRelay(Key, std::unique_ptr<Work> work);
    ~BusRelay();   // stops relaying: the client's connection and the bus's close
    BusRelay(const BusRelay&) = delete;
    BusRelay& operator=(const BusRelay&) = delete;

    // Where the client connects: an abstract socket that takes one connection, of this user's.
    const std::string& address() const { return address_; }
    // The name the bus gave the relay's connection, which the client is told is its own.
    const std::string& uniqueName() const { return uniqueName_; }

private:
    std::string address_;
    std::string uniqueName_;
    std::unique_ptr<Work> work_;
    std::jthread thread_;   // last: stopped and joined before the rest goes
};

}  // namespace tess
