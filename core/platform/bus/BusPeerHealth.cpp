#include "core/platform/bus/BusPeerHealth.h"

#include <algorithm>
#include <utility>

namespace tess {
namespace {

bool isUnique(std::string_view name) { return name.starts_with(':'); }

}  // namespace

BusPeerHealth::BusPeerHealth(std::chrono::milliseconds callLimit, Time now) : callLimit_(callLimit), heard_(now) {}

std::string BusPeerHealth::peerOf(std::string_view destination) const {
    if (isUnique(destination)) return std::string(destination);
    const auto owner = owners_.find(destination);
    return owner != owners_.end() ? owner->second : std::string(destination);
}

BusPeerHealth::Peer BusPeerHealth::peer(std::string_view destination) const {
    return hung_.contains(peerOf(destination)) ? Peer::hung : Peer::healthy;
}

BusPeerHealth::Clock::duration BusPeerHealth::owed(std::string_view destination) const {
    const auto debt = debts_.find(peerOf(destination));
    return debt != debts_.end() ? debt->second.owed : Clock::duration::zero();
}

bool BusPeerHealth::mayCall(std::string_view destination) const {
    return link_ == Link::healthy && peer(destination) == Peer::healthy;
}

// What time has forgiven of a peer's debt since it was last counted.
void BusPeerHealth::forgive(const std::string& peer, Time now) {
    const auto debt = debts_.find(peer);
    if (debt == debts_.end()) return;
    const auto passed = std::max(now - debt->second.counted, Clock::duration::zero());
    debt->second.owed -= std::min(debt->second.owed, passed / kForgiving);
    debt->second.counted = std::max(now, debt->second.counted);
    if (debt->second.owed == Clock::duration::zero()) debts_.erase(debt);
}

// A wait of the client's on `peer`; a slow one counts against it, and once its waits reach the
// limit it is hung. The bus's own are the link's: a slow bus stalls.
void BusPeerHealth::charge(const std::string& peer, Clock::duration waited, Time now) {
    if (waited < promptWait() || peer == kBusName) return;
    forgive(peer, now);
    Debt& debt = debts_[peer];
    debt.owed += waited;
    debt.counted = std::max(now, debt.counted);
    if (debt.owed >= lateLimit()) hung_.insert(peer);
}

// A call waits what its peer has left of the limit, as counted when it went or since.
BusPeerHealth::Time BusPeerHealth::endOf(const Call& call) const {
    const auto left = std::max(Clock::duration(lateLimit()) - owed(call.destination), Clock::duration::zero());
    return call.sent + left;
}

// `name` is owned by `owner`: what was owed, or hung, under the name is the owner's now.
void BusPeerHealth::own(const std::string& name, std::string owner) {
    if (name.empty() || isUnique(name) || owner.empty() || owner == kBusName || !isUnique(owner)) return;
    if (const auto known = owners_.find(name); known != owners_.end() && known->second == owner) return;
    if (const auto debt = debts_.find(name); debt != debts_.end()) {
        Debt& owners = debts_[owner];
        owners.owed += debt->second.owed;
        owners.counted = std::max(owners.counted, debt->second.counted);
        debts_.erase(name);
    }
    if (hung_.erase(name) != 0) hung_.insert(owner);
    owners_[name] = std::move(owner);
}

void BusPeerHealth::sent(std::uint32_t serial, std::string destination, Time now) {
    forgive(peerOf(destination), now);
    calls_[serial] = Call{std::move(destination), now};
}

void BusPeerHealth::probed(std::uint32_t serial, std::string destination, Time now) {
    probes_[std::move(destination)] = Probe{serial, now};
}

void BusPeerHealth::heard(Time now) {
    heard_ = now;
    if (link_ == Link::stalled) link_ = Link::healthy;
}

// Back, its debt kept but for what a prompt answer takes: a peer quick one moment and slow the
// next costs a quarter limit each time it is let back, until time forgives what it owes.
void BusPeerHealth::recovered(const std::string& peer) {
    const auto forget = [&](const std::string& name) {
        hung_.erase(name);
        probes_.erase(name);
        pingAfter_.erase(name);
        if (const auto debt = debts_.find(name); debt != debts_.end()) {
            debt->second.owed = std::min(debt->second.owed, Clock::duration(lateLimit() - promptWait()));
        }
    };
    forget(peer);
    // Hung under the name it was called by, before its owner was known.
    for (const auto& [name, owner] : owners_) {
        if (owner == peer) forget(name);
    }
}

void BusPeerHealth::spoke(std::string_view sender) {
    if (sender.empty() || sender == kBusName || !hung_.contains(sender) || probes_.contains(sender)) return;
    pingAfter_.erase(std::string(sender));
}

BusPeerHealth::Reply BusPeerHealth::answered(std::uint32_t serial, std::string_view sender) {
    const auto probe = std::find_if(probes_.begin(), probes_.end(), [&](const auto& p) { return p.second.serial == serial; });
    if (probe != probes_.end()) {
        // Any answer, even the bus's own error for a name nobody owns now, tells how long a call to
        // it would wait: a prompt one brings the peer back; a late one, asked again a limit on.
        const std::string destination = probe->first;
        const bool prompt = heard_ - probe->second.sent < promptWait();
        probes_.erase(probe);
        if (destination == kBusName) return Reply::own;
        if (!prompt) {
            pingAfter_[destination] = heard_ + callLimit_;
            return Reply::own;
        }
        own(destination, std::string(sender));
        recovered(destination);
        recovered(peerOf(destination));
        return Reply::own;
    }
    const auto call = calls_.find(serial);
    if (call == calls_.end()) return Reply::stale;
    own(call->second.destination, std::string(sender));
    charge(peerOf(call->second.destination), heard_ - call->second.sent, heard_);
    calls_.erase(call);
    return Reply::pass;
}

std::vector<std::uint32_t> BusPeerHealth::gone() {
    link_ = Link::gone;
    std::vector<std::uint32_t> ended;
    for (const auto& [serial, call] : std::exchange(calls_, {})) ended.push_back(serial);
    probes_.clear();
    return ended;
}

std::optional<BusPeerHealth::Time> BusPeerHealth::oldestCall() const {
    if (calls_.empty()) return std::nullopt;
    return std::min_element(calls_.begin(), calls_.end(), [](const auto& a, const auto& b) { return a.second.sent < b.second.sent; })
        ->second.sent;
}

std::vector<std::uint32_t> BusPeerHealth::expire(Time now) {
    std::vector<std::uint32_t> ended;
    const auto oldest = oldestCall();
    if (!oldest) return ended;
    if (link_ == Link::healthy && now - std::max(heard_, *oldest) >= callLimit_) {
        // The bus itself is quiet: none of its peers can answer until it speaks again. The client
        // waited on each call all the same.
        link_ = Link::stalled;
        for (const auto& [serial, call] : std::exchange(calls_, {})) {
            charge(peerOf(call.destination), now - call.sent, now);
            ended.push_back(serial);
        }
        return ended;
    }
    // Ended in one pass, each against what its peer owed before: one call's end does not cut
    // short another that waits beside it in the same turn.
    std::vector<std::pair<std::uint32_t, Call>> over;
    for (const auto& [serial, call] : calls_) {
        if (now >= endOf(call)) over.emplace_back(serial, call);
    }
    for (const auto& [serial, call] : over) {
        const std::string peer = peerOf(call.destination);
        charge(peer, now - call.sent, now);
        if (peer != kBusName) hung_.insert(peer);   // its time is over, whatever time forgave meanwhile
        calls_.erase(serial);
        ended.push_back(serial);
    }
    return ended;
}

// When a hung peer is next pinged: a ping that waits is asked again a limit on.
BusPeerHealth::Time BusPeerHealth::probeDue(const std::string& destination) const {
    if (const auto probe = probes_.find(destination); probe != probes_.end()) return probe->second.sent + lateLimit();
    if (destination == kBusName) return heard_ + callLimit_ / kAsksPerLimit;
    const auto after = pingAfter_.find(destination);
    return after != pingAfter_.end() ? after->second : Time{};
}

std::vector<std::string> BusPeerHealth::probesDue(Time now) const {
    std::vector<std::string> due;
    if (link_ == Link::gone) return due;
    if ((!calls_.empty() || link_ == Link::stalled) && probeDue(std::string(kBusName)) <= now) due.emplace_back(kBusName);
    if (link_ != Link::healthy) return due;
    for (const std::string& peer : hung_) {
        if (peer != kBusName && probeDue(peer) <= now) due.push_back(peer);
    }
    return due;
}

std::optional<BusPeerHealth::Time> BusPeerHealth::nextDeadline() const {
    std::optional<Time> next;
    const auto consider = [&](Time when) { next = next ? std::min(*next, when) : when; };
    for (const auto& [serial, call] : calls_) consider(endOf(call));
    if (const auto oldest = oldestCall(); oldest && link_ == Link::healthy) consider(std::max(heard_, *oldest) + callLimit_);
    if (link_ == Link::gone) return next;
    if (!calls_.empty() || link_ == Link::stalled) consider(probeDue(std::string(kBusName)));
    if (link_ == Link::healthy) {
        for (const std::string& peer : hung_) {
            if (peer != kBusName) consider(probeDue(peer));
        }
    }
    return next;
}

}  // namespace tess
