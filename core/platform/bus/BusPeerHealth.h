#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tess {

// What a relay knows of a bus and of each peer on it, and so what it does with a client's call:
// send it, or answer it at once with an error. Time is given, never read: the relay passes its
// clock, a test a clock of its own.
//
// The link to the bus is healthy while the bus speaks; stalled once a call waited `callLimit`
// with nothing heard from the bus (a stopped daemon): waiting calls end with an error, later ones
// at once, and the link is healthy again as soon as the bus sends anything; gone once it closed or
// sent what no bus sends, for good.
// The client blocks on its calls, so what a peer (by its unique name, or the name the client
// called it by until its owner answers) costs it is the time it is waited for. Each peer owes the
// waits of its calls that took a quarter limit or more (an answer sooner is a prompt one and costs
// nothing: a busy registry answers in milliseconds); the debt is forgiven at a tenth of the time
// that passes, so a slow answer now and then is no fault. A call waits only what is left of
// `lateLimit()` once the debt is counted: a peer whose debt reaches it (one call left unanswered
// that long, or many answered late, or many cut short by a stall) is hung. A hung peer's calls end
// at once, and the relay pings it; only a prompt answer to a ping brings it back, owing all but a
// quarter limit. So one slow or hung peer costs its client about one `lateLimit()` of waiting,
// however many calls follow.
class BusPeerHealth {
public:
    using Clock = std::chrono::steady_clock;
    using Time = Clock::time_point;

    enum class Link { healthy, stalled, gone };
    enum class Peer { healthy, hung };

    // How many call limits a peer is waited for, in all, on a bus that speaks.
    static constexpr int kLateCalls = 4;
    // An answer within this share of the call limit is a prompt one, and costs its peer nothing.
    static constexpr int kPromptShare = 4;
    // Of a peer's debt, the time that passes forgives one part in this many.
    static constexpr int kForgiving = 10;
    // How often, within a call limit, the bus is asked for a sign of life while calls wait.
    static constexpr int kAsksPerLimit = 4;
    // The bus itself, as a destination.
    static constexpr std::string_view kBusName = "org.freedesktop.DBus";

    BusPeerHealth(std::chrono::milliseconds callLimit, Time now);

    // Whether a call of the client's to `destination` goes to the bus; false: it is to be answered
    // with an error at once (the bus is gone or stalled, or that peer hung).
    bool mayCall(std::string_view destination) const;
    // A call of the client's that waits for its answer went to `destination`.
    void sent(std::uint32_t serial, std::string destination, Time now);
    // The relay's own call (a ping, to hear from the bus or a hung peer) went to `destination`.
    void probed(std::uint32_t serial, std::string destination, Time now);

    // The bus sent something.
    void heard(Time now);
    // A message came from `sender` (a unique name, as the bus fills it in): a hung peer that
    // speaks is pinged at once, unless a ping of it waits.
    void spoke(std::string_view sender);
    enum class Reply {
        pass,      // to a call of the client's that waits: passed on
        stale,     // to one answered already (with an error), or to none: dropped
        own,       // to the relay's own call: dropped
    };
    // A reply to `serial` came from `sender`, when the bus was last heard().
    Reply answered(std::uint32_t serial, std::string_view sender);
    // The bus closed or sent what no bus sends. Every waiting call is to be answered with an
    // error; nothing more is sent.
    std::vector<std::uint32_t> gone();

    // The calls whose time is over, to be answered with an error; marks their peers hung, or the
    // link stalled (their waits then count against their peers all the same).
    std::vector<std::uint32_t> expire(Time now);
    // The destinations to ping now (the bus when calls wait and it has been quiet; a hung peer at
    // once, a call limit after it answered a ping late, or again when a ping went unanswered);
    // each is then told through probed().
    std::vector<std::string> probesDue(Time now) const;
    // When expire() or probesDue() next has something to do.
    std::optional<Time> nextDeadline() const;

    Link link() const { return link_; }
    Peer peer(std::string_view destination) const;
    bool waiting() const { return !calls_.empty(); }
    std::chrono::milliseconds lateLimit() const { return callLimit_ * kLateCalls; }
    std::chrono::milliseconds promptWait() const { return callLimit_ / kPromptShare; }

private:
    struct Call {
        std::string destination;
        Time sent;
    };
    struct Probe {
        std::uint32_t serial;
        Time sent;
    };
    struct Debt {
        Clock::duration owed{};
        Time counted;
    };

    std::string peerOf(std::string_view destination) const;
    // What the peer called `destination` owes of its waits, as last counted.
    Clock::duration owed(std::string_view destination) const;
    void own(const std::string& name, std::string owner);
    void recovered(const std::string& peer);
    void forgive(const std::string& peer, Time now);
    void charge(const std::string& peer, Clock::duration waited, Time now);
    Time endOf(const Call& call) const;
    Time probeDue(const std::string& destination) const;
    std::optional<Time> oldestCall() const;

    std::chrono::milliseconds callLimit_;
    Link link_ = Link::healthy;
    Time heard_;
    std::map<std::uint32_t, Call> calls_;
    std::map<std::string, std::string, std::less<>> owners_;   // a name called by → the unique name that answered
    std::set<std::string, std::less<>> hung_;
    std::map<std::string, Debt, std::less<>> debts_;   // by peer
    std::map<std::string, Time, std::less<>> pingAfter_;   // a hung peer that answered a ping late: not before then
    std::map<std::string, Probe, std::less<>> probes_;   // by destination; the bus's under kBusName
};

}  // namespace tess
