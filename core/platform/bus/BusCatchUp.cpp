#include "core/platform/bus/BusCatchUp.h"

#include <array>
#include <initializer_list>
#include <utility>

#include "core/platform/bus/BusHeader.h"

namespace tess {
namespace {

constexpr std::string_view kDaemonName = "org.freedesktop.DBus";
constexpr std::string_view kRegistryPath = "/org/a11y/atspi/registry";

bool isBusCall(const BusMessage& call, std::string_view member) {
    return call.type == BusMessage::Type::methodCall && call.destination == kDaemonName && call.member == member;
}

bool isListenersCall(const BusMessage& call) {
    return call.type == BusMessage::Type::methodCall && call.destination == BusCatchUp::kRegistry &&
           call.interface == BusCatchUp::kRegistry && call.member == "GetRegisteredEvents";
}

std::string_view bodyOf(const BusMessageStream::Message& message) { return std::string_view(message.bytes).substr(message.bodyAt); }

// The name, old owner and new owner a change of owner carries; nullopt for any other message.
std::optional<std::array<std::string, 3>> ownerChange(const BusMessageStream::Message& signal) {
    const BusMessage& header = signal.header;
    if (header.type != BusMessage::Type::signal || header.sender != kDaemonName || header.member != "NameOwnerChanged" ||
        header.signature != "sss") {
        return std::nullopt;
    }
    return BusHeader::threeStringsBody(bodyOf(signal), signal.bigEndian);
}

BusMessage ownerChanged(const std::string& name, const std::string& from, const std::string& to) {
    BusMessage signal;
    signal.type = BusMessage::Type::signal;
    signal.sender = kDaemonName;
    signal.path = "/org/freedesktop/DBus";
    signal.interface = kDaemonName;
    signal.member = "NameOwnerChanged";
    signal.signature = "sss";
    signal.body = BusMessage::stringsBody({name, from, to});
    return signal;
}

}  // namespace

void BusCatchUp::called(const BusMessageStream::Message& call) {
    const BusMessage& header = call.header;
    if (isBusCall(header, "GetNameOwner") && header.signature == "s") {
        if (const auto name = BusHeader::stringBody(bodyOf(call), call.bigEndian); name && !name->starts_with(':')) {
            askedByClient_[header.serial] = *name;
        }
    } else if (isListenersCall(header)) {
        listenersAsked_ = header.serial;
    }
}

void BusCatchUp::answered(const BusMessage& reply, std::string_view body, bool bigEndian) {
    if (!reply.replySerial) return;
    const bool returned = reply.type == BusMessage::Type::methodReturn;
    if (const auto asked = askedByClient_.find(*reply.replySerial); asked != askedByClient_.end()) {
        Owner& owner = owners_[asked->second];
        // A bus library takes an error for no owner; only the bus's own "none" is sure.
        const auto name = returned && reply.signature == "s" ? BusHeader::stringBody(body, bigEndian) : std::nullopt;
        owner.name = name.value_or("");
        owner.doubtful = !returned && reply.errorName != "org.freedesktop.DBus.Error.NameHasNoOwner";
        askedByClient_.erase(asked);
    } else if (listenersAsked_ == reply.replySerial) {
        listenersAsked_.reset();
        listenersUnknown_ = !returned;
    }
}

bool BusCatchUp::told(const BusMessageStream::Message& signal) {
    const auto names = ownerChange(signal);
    if (!names) return false;
    const auto owner = owners_.find((*names)[0]);
    if (owner == owners_.end()) return false;
    owner->second.name = (*names)[2];
    owner->second.doubtful = false;
    return true;
}

void BusCatchUp::newBus() {
    for (auto& [name, owner] : owners_) owner.doubtful = true;
    askedByRelay_.clear();
    // Its registry's listeners are not the last one's, and what it said of them before the client
    // knew it went unheard.
    listenersUnknown_ = true;
}

std::vector<BusMessage> BusCatchUp::ask(std::uint32_t& serial) {
    std::vector<BusMessage> calls;
    for (const auto& [name, owner] : owners_) {
        if (!owner.doubtful) continue;
        BusMessage call;
        call.serial = serial--;
        call.flags = BusMessage::kNoAutoStart;
        call.destination = kDaemonName;
        call.path = "/org/freedesktop/DBus";
        call.interface = kDaemonName;
        call.member = "GetNameOwner";
        call.signature = "s";
        call.body = BusMessage::stringsBody({name});
        askedByRelay_[call.serial] = name;
        calls.push_back(std::move(call));
    }
    return calls;
}

std::optional<std::vector<BusMessage>> BusCatchUp::fromBus(const BusMessageStream::Message& message) {
    const BusMessage& header = message.header;
    if (!header.replySerial || header.type == BusMessage::Type::signal || header.type == BusMessage::Type::methodCall) {
        return std::nullopt;
    }
    const auto asked = askedByRelay_.find(*header.replySerial);
    if (asked == askedByRelay_.end()) return std::nullopt;
    const std::string name = asked->second;
    askedByRelay_.erase(asked);
    std::vector<BusMessage> tell;
    const auto owner = owners_.find(name);
    if (owner == owners_.end() || !owner->second.doubtful) return tell;   // heard meanwhile
    const auto now = header.type == BusMessage::Type::methodReturn && header.signature == "s"
                         ? BusHeader::stringBody(bodyOf(message), message.bigEndian)
                         : std::optional<std::string>(std::string());
    if (!now) return tell;
    owner->second.doubtful = false;
    if (*now != owner->second.name) tell.push_back(ownerChanged(name, std::exchange(owner->second.name, *now), *now));
    return tell;
}

std::vector<BusMessage> BusCatchUp::pending() {
    const auto registry = owners_.find(kRegistry);
    if (!listenersUnknown_ || listenersAsked_ || registry == owners_.end() || registry->second.doubtful ||
        registry->second.name.empty()) {
        return {};
    }
    listenersUnknown_ = false;
    BusMessage signal;
    signal.type = BusMessage::Type::signal;
    signal.sender = registry->second.name;
    signal.path = kRegistryPath;
    signal.interface = kRegistry;
    signal.member = "EventListenerRegistered";
    signal.signature = "ss";
    signal.body = BusMessage::stringsBody({"", ""});
    return {signal};
}

}  // namespace tess
