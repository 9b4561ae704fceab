#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/platform/bus/BusHeader.h"
#include "core/platform/bus/BusPeerHealth.h"

namespace tess {

class SecretKeyEvents;

// A bus of the process's own in front of another bus, for one client that must never wait on
// that bus without a limit: a bus library's connect waits for the bus's answer to Hello for 25 s
// (Qt's, on the calling thread, ending the process if it then fails), and its calls wait as long.
// The relay connects to the bus first, and authenticates and makes the first call (Hello) before
// a deadline; a bus that does not is not relayed. The client connects to the relay's private
// socket instead of the bus: its authentication and its Hello are answered by the relay at once,
// with the name the bus gave, and from then on messages pass both ways unchanged.
// What the relay knows of the bus and its peers (BusPeerHealth) decides each call: a bus that
// sends nothing for the call limit while a call waits is stalled, not cut: waiting calls end with
// an error, later ones at once (and still go, for the bus to deliver once it goes on), and
// traffic flows again as soon as the bus speaks (the relay asks it, now and then). A peer is
// waited for kLateCalls limits in all, one call left unanswered or many answered late: then its
// later calls end at once until it answers the relay's ping promptly. Only a bus that closes or
// sends what no bus sends is cut off, until another bus is given (reconnect()). A relay can also
// begin with no bus (withoutBus()): the client is answered as it would be once its bus is cut.
class BusRelay {
    struct Key {};

public:
    // The longest message passed either way: the protocol's own limit, a bus daemon's default for
    // the session (a text of several megabytes is a legitimate call). Only the message being read
    // is held whole.
    static constexpr std::uint64_t kMaxMessage = BusHeader::kMaxMessage;
    // The most bytes held for one side before the relay stops reading the other (for the client)
    // or takes no more of the client's messages for a bus that takes nothing (its calls then end
    // at once with an error). One message is always taken into an empty queue, whatever its size.
    static constexpr std::size_t kMostQueued = 16 * 1024 * 1024;
    // How many call limits a peer is waited for, in all, on a bus that speaks.
    static constexpr int kLateCalls = BusPeerHealth::kLateCalls;
    // The error the client's calls get when they are not answered.
    static constexpr const char* kNoReply = "org.freedesktop.DBus.Error.NoReply";

    // Why a bus was cut off.
    enum class Cut {
        closed,    // it closed the connection, or the connection failed
        garbled,   // it sent what no bus sends
    };

    // Relays the bus at the local socket `socketPath` (an abstract name starts with '\0'). Null
    // when that bus did not connect, authenticate and answer Hello before `deadline`, or the relay
    // could not listen.
    // `whenCut` runs on the relaying thread each time the bus is cut off, `whenBack` each time a
    // bus given to reconnect() takes its place.
    static std::unique_ptr<BusRelay> open(const std::string& socketPath, std::chrono::steady_clock::time_point deadline,
                                          std::chrono::milliseconds callLimit, std::function<void(Cut)> whenCut = {},
                                          std::function<void()> whenBack = {});
    // A relay for a bus that is not there yet, with the same client side: the client's Hello is
    // answered at once with kStandInName, its calls end at once with an error, and what it
    // registers is asked of the first bus given to reconnect(), which writes its name for the
    // stand-in as it does for a bus that came after the first. Null when it could not listen.
    static std::unique_ptr<BusRelay> withoutBus(std::chrono::milliseconds callLimit, std::function<void(Cut)> whenCut = {},
                                                std::function<void()> whenBack = {});
    // The client's name while no bus gave one: a unique name no bus gives (theirs start at ":1.").
    static constexpr const char* kStandInName = ":0.1";
    // The line that says a cut, for a person reading the log.
    static const char* describe(Cut cut);

    struct Work;   // what the relaying thread owns
    BusRelay(Key, std::unique_ptr<Work> work);
    ~BusRelay();   // stops relaying: the client's connection and the bus's close
    BusRelay(const BusRelay&) = delete;
    BusRelay& operator=(const BusRelay&) = delete;

    // Whether the bus was cut off, or there was none from the start, and no other took its place.
    bool isCut() const;
    // Any thread but the relaying one, once the bus was cut off (or while there is none): connects
    // to the bus at `socketPath` as open() does, before `deadline`, and hands it to the relay. The
    // client keeps the name it was told: the relay writes the new bus's name for it in every
    // message's header and body one way, and the old name for the new the other, and asks the new
    // bus again what the client asked before (its match rules, the names it requested, its
    // registration with the desktop's registry), and tells the client what it could not learn
    // meanwhile (BusCatchUp). False when the bus is not cut off or the bus did not answer.
    bool reconnect(const std::string& socketPath, std::chrono::steady_clock::time_point deadline);

    // Where the client connects: an abstract socket that takes one connection, of this user's.
    const std::string& address() const { return address_; }
    // The name the first bus gave the relay's connection, which the client is told is its own
    // (kStandInName for a relay that began without a bus).
    const std::string& uniqueName() const { return uniqueName_; }
    // The memory kept for messages on their way, either way: the queues' and the messages being
    // read, in bytes of capacity, as the relaying thread last left them. Any thread.
    std::size_t reservedBytes() const;
    // What the app tells the relay of its focus and keys, for the key events the client sends.
    std::shared_ptr<SecretKeyEvents> secretKeys() const;

private:
    static std::unique_ptr<BusRelay> listen(std::unique_ptr<Work> work, std::chrono::milliseconds callLimit,
                                            std::function<void(Cut)> whenCut, std::function<void()> whenBack);

    std::string address_;
    std::string uniqueName_;
    std::unique_ptr<Work> work_;
    std::jthread thread_;   // last: stopped and joined before the rest goes
};

}  // namespace tess
