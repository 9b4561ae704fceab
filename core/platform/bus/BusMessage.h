#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace tess {

// One D-Bus message's header as it goes over the wire, and its body as bytes already marshalled.
// Enough of the protocol to ask a bus a question and know its reply, without a bus library.
struct BusMessage {
    enum class Type : std::uint8_t { methodCall = 1, methodReturn = 2, error = 3, signal = 4 };

    // The codes of the header's fields.
    enum Field : std::uint8_t {
        kPath = 1,
        kInterface = 2,
        kMember = 3,
        kErrorName = 4,
        kReplySerial = 5,
        kDestination = 6,
        kSender = 7,
        kSignature = 8,
        kUnixFds = 9,
    };

    // The bus is not to start a service for the destination when none owns its name.
    static constexpr std::uint8_t kNoAutoStart = 0x2;

    Type type = Type::methodCall;
    std::uint8_t flags = 0;
    std::uint32_t serial = 1;
    std::string path;
    std::string interface;
    std::string member;
    std::string errorName;
    std::optional<std::uint32_t> replySerial;
    std::string destination;
    std::string sender;
    std::string signature;
    std::string body;

    // Fields left empty are not sent. Throws std::invalid_argument for a string holding a NUL or
    // too long for the wire.
    std::string encode(bool bigEndian = false) const;
    // A body of strings (signature "s", "ss", …), as a little-endian message carries them.
    static std::string stringsBody(std::initializer_list<std::string_view> texts);

    friend bool operator==(const BusMessage&, const BusMessage&) = default;
};

}  // namespace tess
