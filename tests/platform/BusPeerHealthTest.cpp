// What a relay does with each call as a bus and its peers stall, hang, come back or go, over a
// clock of the test's own: one table of timed steps, each with what it must find.
#include "core/platform/bus/BusPeerHealth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tess {
namespace {
namespace bus_peer_health_test {

using namespace std::chrono_literals;
using Link = BusPeerHealth::Link;
using Peer = BusPeerHealth::Peer;
using Reply = BusPeerHealth::Reply;

constexpr auto kLimit = 250ms;   // the call limit; a peer on a bus that speaks is waited for 4 of them in all
const std::string kRegistry = "org.a11y.atspi.Registry";
const std::string kBus{BusPeerHealth::kBusName};

struct Step {
    enum Op {
        call,      // the client calls `name` with `serial`: `yes` whether it goes to the bus
        heard,     // the bus sends something that is no reply (a signal from `name`, if any)
        reply,     // the bus sends a reply to `serial` from `name`: `kind`
        expire,    // the calls that end now with an error: `serials`
        probes,    // the destinations to ping now: `names`; each is then sent, serial 1000 up
        closed,    // the bus closes: the calls ended: `serials`
        link,      // the link is `linkIs`
        peer,      // the peer called `name` is hung: `yes`
    };
    int ms = 0;
    Op op = call;
    std::uint32_t serial = 0;
    std::string name;
    bool yes = false;
    Reply kind = Reply::pass;
    std::vector<std::uint32_t> serials;
    std::vector<std::string> names;
    Link linkIs = Link::healthy;
};

Step at(int ms, Step::Op op) {
    Step step;
    step.ms = ms;
    step.op = op;
    return step;
}
Step call(int ms, std::uint32_t serial, std::string to, bool goes) {
    Step step = at(ms, Step::call);
    step.serial = serial;
    step.name = std::move(to);
    step.yes = goes;
    return step;
}
Step heard(int ms, std::string from = {}) {
    Step step = at(ms, Step::heard);
    step.name = std::move(from);
    return step;
}
Step reply(int ms, std::uint32_t serial, std::string from, Reply kind) {
    Step step = at(ms, Step::reply);
    step.serial = serial;
    step.name = std::move(from);
    step.kind = kind;
    return step;
}
Step expire(int ms, std::vector<std::uint32_t> serials) {
    Step step = at(ms, Step::expire);
    step.serials = std::move(serials);
    return step;
}
Step probes(int ms, std::vector<std::string> names) {
    Step step = at(ms, Step::probes);
    step.names = std::move(names);
    return step;
}
Step closed(int ms, std::vector<std::uint32_t> serials) {
    Step step = at(ms, Step::closed);
    step.serials = std::move(serials);
    return step;
}
Step link(int ms, Link is) {
    Step step = at(ms, Step::link);
    step.linkIs = is;
    return step;
}
Step peer(int ms, std::string name, bool hung) {
    Step step = at(ms, Step::peer);
    step.name = std::move(name);
    step.yes = hung;
    return step;
}

// The bus answering the relay's pings every 100 ms from `from` to `to`: a bus that speaks.
std::vector<Step> busSpeaks(int from, int to) {
    std::vector<Step> steps;
    for (int ms = from; ms <= to; ms += 100) steps.push_back(heard(ms));
    return steps;
}

struct Row {
    const char* name;
    std::vector<Step> steps;
};

std::vector<Row> table() {
    std::vector<Row> rows;
    rows.push_back({"a healthy bus passes a call and its reply",
                    {call(0, 2, kRegistry, true), reply(40, 2, ":1.7", Reply::pass), expire(5000, {}), link(5000, Link::healthy),
                     reply(5001, 2, ":1.7", Reply::stale)}});
    rows.push_back({"a stopped bus stalls the link, not cuts it: the waiting call ends at the limit, later ones at once, "
                    "and everything goes again once the bus speaks",
                    {call(0, 2, kRegistry, true), probes(61, {}), probes(62, {kBus}), probes(200, {}), expire(249, {}),
                     expire(250, {2}), link(250, Link::stalled), call(300, 3, kRegistry, false), call(301, 4, kBus, false),
                     probes(1061, {}), probes(1062, {kBus}), heard(10000), link(10000, Link::healthy),
                     peer(10000, kRegistry, false), call(10001, 5, kRegistry, true), reply(10002, 2, ":1.7", Reply::stale),
                     reply(10003, 5, ":1.7", Reply::pass)}});
    rows.push_back({"a stalled link with no call waiting is still asked, so that a bus that comes back is heard",
                    {call(0, 2, kBus, true), expire(250, {2}), probes(250, {kBus}), link(5000, Link::stalled),
                     reply(5000, 1000, kBus, Reply::own), link(5000, Link::healthy)}});
    auto hung = busSpeaks(100, 1000);
    hung.insert(hung.begin(), call(0, 2, kRegistry, true));
    for (const Step& step : std::vector<Step>{
             expire(999, {}), expire(1000, {2}), peer(1000, kRegistry, true), link(1000, Link::healthy),
             // However many calls follow, none waits: one limit in all.
             call(1001, 3, kRegistry, false), call(1002, 4, kRegistry, false), call(1003, 5, kRegistry, false),
             call(1004, 6, ":1.9", true), call(1005, 7, kBus, true), reply(1010, 6, ":1.9", Reply::pass),
             reply(1011, 7, kBus, Reply::pass), probes(1012, {kRegistry}), probes(1500, {}),
             heard(1900), probes(2012, {kRegistry}),
             // A late answer, to the call it left or to a ping, says it lives, not that it is quick.
             reply(2100, 2, ":1.7", Reply::stale), peer(2100, kRegistry, true), call(2101, 8, kRegistry, false),
             reply(2102, 1001, ":1.7", Reply::own), peer(2102, kRegistry, true), probes(2351, {}),
             // Pinged again a call limit on: a prompt answer brings it back.
             probes(2352, {kRegistry}), reply(2360, 1002, ":1.7", Reply::own), peer(2360, kRegistry, false),
             call(2361, 9, kRegistry, true), reply(2362, 9, ":1.7", Reply::pass), reply(2363, 1000, ":1.7", Reply::stale),
             // Back owing all but a quarter limit, less what time forgave since: slow again, it is
             // waited for that little.
             call(2400, 10, kRegistry, true), expire(2601, {}), expire(2602, {10}), peer(2602, kRegistry, true)}) {
        hung.push_back(step);
    }
    rows.push_back({"a peer that leaves a call unanswered on a bus that speaks costs one limit; only a prompt answer to a "
                    "ping brings it back",
                    hung});
    auto pinged = busSpeaks(100, 1000);
    pinged.insert(pinged.begin(), call(0, 2, kRegistry, true));
    for (const Step& step : std::vector<Step>{expire(1000, {2}), probes(1000, {kRegistry}), call(1005, 3, kRegistry, false),
                                              reply(1010, 1000, ":1.8", Reply::own), peer(1010, kRegistry, false),
                                              call(1011, 4, kRegistry, true), reply(1012, 2, ":1.7", Reply::stale)}) {
        pinged.push_back(step);
    }
    rows.push_back({"a hung peer that answers the relay's ping (its name now owned by another) is called again", pinged});
    auto known = busSpeaks(100, 1300);
    known.insert(known.begin(), reply(20, 2, ":1.7", Reply::pass));
    known.insert(known.begin(), call(0, 2, kRegistry, true));
    for (const Step& step : std::vector<Step>{call(300, 3, kRegistry, true), expire(1300, {3}), peer(1300, kRegistry, true),
                                              peer(1300, ":1.7", true), call(1301, 4, ":1.7", false),
                                              probes(1301, {":1.7"}), reply(1500, 1000, ":1.7", Reply::own),
                                              peer(1500, kRegistry, true), probes(1600, {}), heard(1601, ":1.7"),
                                              probes(1602, {":1.7"}), heard(1603, ":1.7"), probes(1604, {}),
                                              reply(1610, 1001, ":1.7", Reply::own), peer(1610, kRegistry, false),
                                              call(1611, 5, kRegistry, true)}) {
        known.push_back(step);
    }
    rows.push_back({"a hung peer known by its owner's unique name that signals is pinged at once, unless a ping waits",
                    known});
    // Slow answers within the limit count against their peer, prompt ones not at all.
    auto slow = busSpeaks(100, 1200);
    for (const Step& step : std::vector<Step>{call(0, 2, kRegistry, true), reply(250, 2, ":1.7", Reply::pass),
                                              call(251, 3, kRegistry, true), reply(501, 3, ":1.7", Reply::pass),
                                              call(502, 4, kRegistry, true), reply(752, 4, ":1.7", Reply::pass),
                                              call(753, 5, kRegistry, true), reply(1003, 5, ":1.7", Reply::pass),
                                              // 925 ms owed: this call waits what is left of the limit.
                                              call(1004, 6, kRegistry, true), expire(1079, {}), expire(1080, {6}),
                                              peer(1080, kRegistry, true), call(1081, 7, kRegistry, false)}) {
        slow.push_back(step);
    }
    rows.push_back({"a peer that answers each call 250 ms late is waited for about one limit in all", slow});
    auto honest = busSpeaks(100, 5000);
    for (int i = 0; i < 200; ++i) {
        const auto serial = static_cast<std::uint32_t>(2 + i);
        honest.push_back(call(25 * i, serial, kRegistry, true));
        honest.push_back(reply(25 * i + 20, serial, ":1.7", Reply::pass));
    }
    honest.push_back(peer(5000, kRegistry, false));
    rows.push_back({"a busy peer that answers two hundred calls 20 ms late, back to back, is never refused", honest});
    auto stalls = busSpeaks(100, 400);
    for (const Step& step : std::vector<Step>{call(500, 2, ":1.9", true), expire(750, {2}), link(750, Link::stalled),
                                              heard(3000), call(3001, 3, ":1.9", true), reply(3002, 3, ":1.9", Reply::pass),
                                              call(3100, 4, ":1.9", true), expire(3350, {4}), heard(6000),
                                              call(6001, 5, ":1.9", true), expire(6251, {5}), heard(9000),
                                              call(9001, 6, ":1.9", true), expire(9251, {6}), heard(20000),
                                              peer(20000, ":1.9", false), call(20001, 7, ":1.9", true)}) {
        stalls.push_back(step);
    }
    rows.push_back({"stalls of the bus seconds apart are forgiven in time: the peer waited for is never hung", stalls});
    rows.push_back({"stalls of a slow bus, one after another, count against the peer waited for: one limit in all",
                    {call(0, 2, ":1.9", true), expire(250, {2}), heard(300), call(301, 3, ":1.9", true), expire(551, {3}),
                     heard(600), call(601, 4, ":1.9", true), expire(851, {4}), heard(900), call(901, 5, ":1.9", true),
                     expire(1151, {5}), heard(1200), call(1201, 6, ":1.9", true), expire(1296, {}), expire(1297, {6}),
                     link(1297, Link::healthy), peer(1297, ":1.9", true), call(1298, 7, ":1.9", false)}});
    rows.push_back({"a bus that closes is gone for good: waiting calls end, later ones at once, nothing revives it",
                    {call(0, 2, kRegistry, true), call(1, 3, kBus, true), closed(10, {2, 3}), link(10, Link::gone),
                     call(11, 4, kBus, false), heard(12), link(12, Link::gone), probes(5000, {}), expire(5000, {})}});
    auto stallOverHung = busSpeaks(100, 1000);
    stallOverHung.insert(stallOverHung.begin(), call(0, 2, kRegistry, true));
    for (const Step& step : std::vector<Step>{expire(1000, {2}), probes(1000, {kRegistry}), call(1001, 3, kBus, true),
                                              expire(1250, {}), expire(1251, {3}), link(1251, Link::stalled),
                                              probes(1251, {kBus}), probes(3000, {kBus}), heard(4000),
                                              link(4000, Link::healthy), peer(4000, kRegistry, true), probes(4000, {kRegistry})}) {
        stallOverHung.push_back(step);
    }
    rows.push_back({"a stall over a hung peer asks the bus alone, and the peer again once the bus speaks", stallOverHung});
    return rows;
}

TEST(BusPeerHealth, ATableOfStallsHangsReturnsAndCloses) {
    for (const Row& row : table()) {
        SCOPED_TRACE(row.name);
        const BusPeerHealth::Time start{};
        const auto time = [&](int ms) { return start + std::chrono::milliseconds(ms); };
        BusPeerHealth health(kLimit, start);
        std::uint32_t ownSerial = 1000;
        auto steps = row.steps;
        std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.ms < b.ms; });
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const Step& step = steps[i];
            SCOPED_TRACE("step " + std::to_string(i) + " at " + std::to_string(step.ms) + " ms");
            if (const auto next = health.nextDeadline(); next && *next < time(step.ms) && step.op != Step::expire &&
                                                         step.op != Step::probes && step.op != Step::link && step.op != Step::peer) {
                // A relay wakes at its deadline: what was due then is done before this step.
                health.expire(*next);
            }
            switch (step.op) {
                case Step::call:
                    EXPECT_EQ(health.mayCall(step.name), step.yes) << step.name;
                    if (health.mayCall(step.name)) health.sent(step.serial, step.name, time(step.ms));
                    break;
                case Step::heard:
                    health.heard(time(step.ms));
                    health.spoke(step.name);
                    break;
                case Step::reply:
                    health.heard(time(step.ms));
                    health.spoke(step.name);
                    EXPECT_EQ(health.answered(step.serial, step.name), step.kind) << step.serial;
                    break;
                case Step::expire:
                    EXPECT_EQ(health.expire(time(step.ms)), step.serials);
                    break;
                case Step::probes: {
                    const auto due = health.probesDue(time(step.ms));
                    EXPECT_EQ(due, step.names);
                    for (const std::string& name : due) health.probed(ownSerial++, name, time(step.ms));
                    break;
                }
                case Step::closed:
                    EXPECT_EQ(health.gone(), step.serials);
                    break;
                case Step::link:
                    EXPECT_EQ(health.link(), step.linkIs);
                    break;
                case Step::peer:
                    EXPECT_EQ(health.peer(step.name) == Peer::hung, step.yes) << step.name;
                    break;
            }
        }
    }
}

// A client that blocks on each call, as Qt's bridge does, makes `calls` calls to the registry, 20 ms
// apart, over a millisecond clock; the relay keeps its time, the bus answers the relay at once, and
// the registry answers every message (pings too) `late(now)` after it came.
struct Client {
    std::chrono::milliseconds waited{};
    int refused = 0;
    int lastRefused = -1;   // the last call that ended at once
};

Client callOneAfterAnother(int calls, const std::function<std::chrono::milliseconds(int ms)>& late) {
    constexpr int kApart = 20;
    const BusPeerHealth::Time start{};
    BusPeerHealth health(kLimit, start);
    std::multimap<int, std::pair<std::uint32_t, std::string>> answers;   // at ms: serial, sender
    std::uint32_t ownSerial = 0xffffffff;
    Client client;
    bool waiting = false;
    std::uint32_t serial = 2;
    int since = 0;      // of the call that waits
    int nextCall = 0;
    int made = 0;
    const auto ended = [&](int ms) {
        client.waited += std::chrono::milliseconds(ms - since);
        waiting = false;
        nextCall = ms + kApart;
    };
    for (int ms = 0; made < calls || waiting; ++ms) {
        const auto now = start + std::chrono::milliseconds(ms);
        for (auto due = answers.begin(); due != answers.end() && due->first <= ms; due = answers.erase(due)) {
            const auto [answering, sender] = due->second;
            health.heard(now);
            health.spoke(sender);
            if (health.answered(answering, sender) == Reply::pass && waiting && answering == serial) ended(ms);
        }
        for (const std::uint32_t over : health.expire(now)) {
            if (waiting && over == serial) ended(ms);
        }
        for (const std::string& name : health.probesDue(now)) {
            health.probed(ownSerial, name, now);
            const bool bus = name == kBus;
            answers.emplace(bus ? ms + 1 : ms + static_cast<int>(late(ms).count()), std::pair{ownSerial, bus ? kBus : ":1.7"});
            --ownSerial;
        }
        if (waiting || made == calls || ms < nextCall) continue;
        ++made;
        ++serial;
        if (!health.mayCall(kRegistry)) {
            ++client.refused;
            client.lastRefused = made;
            nextCall = ms + kApart;
            continue;
        }
        health.sent(serial, kRegistry, now);
        answers.emplace(ms + static_cast<int>(late(ms).count()), std::pair{serial, ":1.7"});
        waiting = true;
        since = ms;
    }
    return client;
}

// However many calls a slow or hung peer is asked, it is waited for about one limit in all (the
// limit and the tenth of it time forgives meanwhile); a busy one never; one that turns prompt is
// called again.
TEST(BusPeerHealth, OneSlowPeerIsWaitedForAboutOneLimitInAllWhateverTheCalls) {
    const auto limit = std::chrono::milliseconds(kLimit * BusPeerHealth::kLateCalls);
    const auto aboutOneLimit = limit + limit / BusPeerHealth::kForgiving;
    struct Case {
        const char* name;
        int calls;
        std::function<std::chrono::milliseconds(int)> late;
        std::chrono::milliseconds mostWaited;
        int fewestRefused;
        int mostRefused;
    };
    const auto always = [](std::chrono::milliseconds late) { return [late](int) { return late; }; };
    const std::vector<Case> cases = {
        {"250 ms late, 30 calls", 30, always(250ms), aboutOneLimit, 25, 30},
        {"300 ms late, 300 calls", 300, always(300ms), aboutOneLimit, 296, 300},
        {"1.1 s late, 30 calls", 30, always(1100ms), aboutOneLimit, 29, 30},
        {"never answers, 30 calls", 30, always(std::chrono::hours(1)), aboutOneLimit, 29, 30},
        {"20 ms late, a busy registry, 1000 calls", 1000, always(20ms), 1000 * 20ms, 0, 0},
        {"250 ms late for its first two seconds, then 5 ms", 200, [](int ms) { return ms < 2000 ? 250ms : 5ms; }, 2s, 1, 199},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const Client client = callOneAfterAnother(row.calls, row.late);
        EXPECT_LE(client.waited, row.mostWaited);
        EXPECT_GE(client.refused, row.fewestRefused);
        EXPECT_LE(client.refused, row.mostRefused);
    }
    // The one that turned prompt: its last calls went again.
    const Client back = callOneAfterAnother(200, [](int ms) { return ms < 2000 ? 250ms : 5ms; });
    EXPECT_LT(back.lastRefused, 200 - 50) << "called again once a ping was answered promptly";
}

// The relay sleeps until the next deadline: never later than a call's end or a due ping.
TEST(BusPeerHealth, TheNextDeadlineIsTheFirstThingDue) {
    const BusPeerHealth::Time start{};
    BusPeerHealth health(kLimit, start);
    EXPECT_FALSE(health.nextDeadline()) << "nothing waits: the relay sleeps until something comes";
    health.sent(2, kRegistry, start);
    EXPECT_EQ(health.nextDeadline(), start + kLimit / BusPeerHealth::kAsksPerLimit) << "a quiet bus is asked first";
    health.probed(1000, kBus, start + 62ms);
    EXPECT_EQ(health.nextDeadline(), start + kLimit) << "then the stall";
    health.heard(start + 100ms);
    EXPECT_EQ(health.answered(1000, kBus), Reply::own);
    EXPECT_EQ(health.nextDeadline(), start + 162ms) << "asked again a quarter limit after it last spoke";
}

}  // namespace bus_peer_health_test
}  // namespace
}  // namespace tess
