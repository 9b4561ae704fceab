#include "core/platform/bus/RegistryWatch.h"

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "core/platform/bus/BusHeader.h"

namespace tess {
namespace {

constexpr std::string_view kBusName = "org.freedesktop.DBus";
constexpr std::string_view kBusPath = "/org/freedesktop/DBus";
constexpr std::string_view kOwnerChanged = "NameOwnerChanged";

std::string ruleText() {
    return "type='signal',sender='" + std::string(kBusName) + "',interface='" + std::string(kBusName) + "',member='" +
           std::string(kOwnerChanged) + "',arg0='" + std::string(RegistryWatch::kRegistry) + "'";
}

// A rule's keys and values, its quoting undone (an apostrophe outside quotes is written \').
std::optional<std::vector<std::pair<std::string, std::string>>> ruleParts(std::string_view rule) {
    std::vector<std::pair<std::string, std::string>> parts;
    while (!rule.empty()) {
        const std::size_t equals = rule.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        std::string key(rule.substr(0, equals));
        rule.remove_prefix(equals + 1);
        std::string value;
        bool quoted = false;
        while (!rule.empty() && (quoted || rule.front() != ',')) {
            const char c = rule.front();
            rule.remove_prefix(1);
            if (c == '\'') {
                quoted = !quoted;
            } else if (!quoted && c == '\\' && !rule.empty() && rule.front() == '\'') {
                value += '\'';
                rule.remove_prefix(1);
            } else {
                value += c;
            }
        }
        if (quoted) return std::nullopt;
        if (!rule.empty()) rule.remove_prefix(1);
        parts.emplace_back(std::move(key), std::move(value));
    }
    return parts;
}

bool pathMatches(std::string_view value, std::string_view argument) {
    return value == argument || (value.ends_with('/') && argument.starts_with(value)) ||
           (argument.ends_with('/') && value.starts_with(argument));
}

}  // namespace

BusMessage RegistryWatch::addMatch(std::uint32_t serial) {
    constexpr std::uint8_t kNoReplyExpected = 0x1;
    BusMessage call;
    call.serial = serial;
    call.flags = kNoReplyExpected;
    call.destination = kBusName;
    call.path = kBusPath;
    call.interface = kBusName;
    call.member = "AddMatch";
    call.signature = "s";
    call.body = BusMessage::stringsBody({ruleText()});
    return call;
}

bool RegistryWatch::isEmbed(const BusMessage& message) {
    return message.type == BusMessage::Type::methodCall && message.interface == "org.a11y.atspi.Socket" &&
           message.member == "Embed";
}

bool RegistryWatch::embedding(const BusMessage& call, bool awaited) {
    if (!isEmbed(call)) return false;
    embedded_ = true;
    awaited_ = awaited ? std::optional(call.serial) : std::nullopt;
    return !std::exchange(matched_, true);
}

void RegistryWatch::newBus() {
    matched_ = false;
    awaited_.reset();
    owner_.clear();
}

RegistryWatch::Seen RegistryWatch::fromBus(const BusMessageStream::Message& message,
                                           std::span<const BusMessageStream::Message> clientCalls) {
    const BusMessage& header = message.header;
    if (header.type != BusMessage::Type::signal) {
        if (awaited_ && header.replySerial == awaited_) awaited_.reset();
        return {};
    }
    if (header.sender != kBusName || header.interface != kBusName || header.member != kOwnerChanged || header.signature != "sss") {
        return {};
    }
    const auto arguments = BusHeader::threeStringsBody(std::string_view(message.bytes).substr(message.bodyAt), message.bigEndian);
    if (!arguments || (*arguments)[0] != kRegistry) return {};
    const auto& [name, oldOwner, newOwner] = *arguments;
    Seen seen;
    if (matched_) {
        seen.toClient = false;
        for (const BusMessageStream::Message& call : clientCalls) {
            if (call.header.member != "AddMatch") continue;
            const auto rule = BusHeader::stringBody(std::string_view(call.bytes).substr(call.bodyAt), call.bigEndian);
            if (rule && asks(*rule, name, oldOwner, newOwner)) seen.toClient = true;
        }
    }
    // The Embed still waiting goes to the new owner (the bus started the registry for it); once the
    // registry lost its name, it is answered with an error or not at all.
    if (newOwner.empty()) awaited_.reset();
    seen.embedAgain = embedded_ && !awaited_ && !newOwner.empty() && newOwner != owner_;
    owner_ = newOwner;
    return seen;
}

bool RegistryWatch::asks(std::string_view rule, std::string_view name, std::string_view oldOwner, std::string_view newOwner) {
    const auto parts = ruleParts(rule);
    if (!parts) return false;   // the bus refused it
    const std::array<std::string_view, 3> arguments{name, oldOwner, newOwner};
    for (const auto& [key, value] : *parts) {
        bool matches = true;
        if (key == "type") {
            matches = value == "signal";
        } else if (key == "sender" || key == "interface") {
            matches = value == kBusName;
        } else if (key == "member") {
            matches = value == kOwnerChanged;
        } else if (key == "path") {
            matches = value == kBusPath;
        } else if (key == "path_namespace") {
            matches = value == "/" || value == kBusPath || std::string_view(kBusPath).starts_with(value + "/");
        } else if (key == "destination") {
            matches = false;   // the signal goes to everyone
        } else if (key == "arg0namespace") {
            matches = name == value || name.starts_with(value + ".");
        } else if (key.starts_with("arg") && key.size() >= 4 && key[3] >= '0' && key[3] <= '9') {
            const bool path = key.ends_with("path");
            const std::string_view number = std::string_view(key).substr(3, key.size() - 3 - (path ? 4 : 0));
            if (number.size() != 1 || number[0] > '2') {
                matches = false;
            } else {
                const std::string_view argument = arguments[static_cast<std::size_t>(number[0] - '0')];
                matches = path ? pathMatches(value, argument) : value == argument;
            }
        }
        if (!matches) return false;
    }
    return true;
}

}  // namespace tess
