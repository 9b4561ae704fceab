#include "core/platform/BusPeerHealth.h"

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

bool BusPeerHealth::mayCall(std::string_view destination) const {
    return link_ == Link::healthy && peer(destination) == Peer::healthy;
}

void BusPeerHealth::sent(std::uint32_t serial, std::string destination, Time now) {
    calls_[serial] = Call{std::move(destination), now};
}

void BusPeerHealth::probed(std::uint32_t serial, std::string destination, Time now) {
    probes_[std::move(destination)] = Probe{serial, now};
}

void BusPeerHealth::heard(Time now) {
    heard_ = now;
    if (link_ == Link::stalled) link_ = Link::healthy;
}

void BusPeerHealth::recovered(const std::string& peer) {
    hung_.erase(peer);
    probes_.erase(peer);
    std::erase_if(expired_, [&](const auto& call) { return peerOf(call.second) == peer; });
    // Hung under the name it was called by, before its owner was known.
    for (const auto& [name, owner] : owners_) {
        if (owner == peer) {
            hung_.erase(name);
            probes_.erase(name);
        }
    }
}

void BusPeerHealth::spoke(std::string_view sender) {
    if (!sender.empty() && sender != kBusName) recovered(std::string(sender));
}

BusPeerHealth::Reply BusPeerHealth::answered(std::uint32_t serial, std::string_view sender) {
    const auto probe = std::find_if(probes_.begin(), probes_.end(), [&](const auto& p) { return p.second.serial == serial; });
    if (probe != probes_.end()) {
        // Any answer, even the bus's own error for a name nobody owns now: calls to it no longer wait.
        const std::string destination = probe->first;
        probes_.erase(probe);
        if (destination != kBusName) {
            if (!sender.empty() && sender != kBusName && !isUnique(destination)) owners_[destination] = std::string(sender);
            hung_.erase(destination);
            recovered(peerOf(destination));
        }
        return Reply::own;
    }
    if (const auto late = expired_.find(serial); late != expired_.end()) {
        const std::string destination = late->second;
        expired_.erase(late);
        if (isUnique(sender) && !isUnique(destination)) owners_[destination] = std::string(sender);
        hung_.erase(destination);
        recovered(peerOf(destination));
        return Reply::stale;
    }
    const auto call = calls_.find(serial);
    if (call == calls_.end()) return Reply::stale;
    if (isUnique(sender) && !isUnique(call->second.destination)) owners_[call->second.destination] = std::string(sender);
    calls_.erase(call);
    return Reply::pass;
}

std::vector<std::uint32_t> BusPeerHealth::gone() {
    link_ = Link::gone;
    std::vector<std::uint32_t> ended;
    for (const auto& [serial, call] : std::exchange(calls_, {})) ended.push_back(serial);
    probes_.clear();
    expired_.clear();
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
        // The bus itself is quiet: none of its peers can answer until it speaks again.
        link_ = Link::stalled;
        for (const auto& [serial, call] : std::exchange(calls_, {})) ended.push_back(serial);
        return ended;
    }
    for (auto call = calls_.begin(); call != calls_.end();) {
        if (now - call->second.sent < lateLimit()) {
            ++call;
            continue;
        }
        hung_.insert(peerOf(call->second.destination));
        expired_[call->first] = call->second.destination;
        ended.push_back(call->first);
        call = calls_.erase(call);
    }
    return ended;
}

std::vector<std::string> BusPeerHealth::probesDue(Time now) const {
    std::vector<std::string> due;
    const auto dueSince = [&](std::string_view destination) -> std::optional<Time> {
        const auto probe = probes_.find(destination);
        if (probe != probes_.end()) return probe->second.sent + lateLimit();   // one at a time, asked again if lost
        if (destination == kBusName) return heard_ + callLimit_ / kAsksPerLimit;
        return Time{};
    };
    if (link_ == Link::gone) return due;
    if (!calls_.empty() || link_ == Link::stalled) {
        if (const auto when = dueSince(kBusName); when && *when <= now) due.emplace_back(kBusName);
    }
    if (link_ != Link::healthy) return due;
    for (const std::string& peer : hung_) {
        if (const auto when = dueSince(peer); when && *when <= now) due.push_back(peer);
    }
    return due;
}

std::optional<BusPeerHealth::Time> BusPeerHealth::nextDeadline() const {
    std::optional<Time> next;
    const auto consider = [&](Time when) { next = next ? std::min(*next, when) : when; };
    if (const auto oldest = oldestCall()) {
        consider(*oldest + lateLimit());
        if (link_ == Link::healthy) consider(std::max(heard_, *oldest) + callLimit_);
    }
    if (link_ == Link::gone) return next;
    if (!calls_.empty() || link_ == Link::stalled) {
        const auto probe = probes_.find(kBusName);
        consider(probe != probes_.end() ? probe->second.sent + lateLimit() : heard_ + callLimit_ / kAsksPerLimit);
    }
    if (link_ == Link::healthy) {
        for (const std::string& peer : hung_) {
            const auto probe = probes_.find(peer);
            consider(probe != probes_.end() ? probe->second.sent + lateLimit() : Time{});
        }
    }
    return next;
}

}  // namespace tess
