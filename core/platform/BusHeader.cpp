#include "core/platform/BusHeader.h"

#include <utility>

namespace tess {
namespace {

std::uint32_t readU32(std::string_view bytes, bool bigEndian) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]));
        value |= byte << (bigEndian ? 24 - 8 * i : 8 * i);
    }
    return value;
}

// Walks a header's fields. Offsets count from the fields' start, which is 8-aligned in the message,
// so alignment holds for both.
class FieldCursor {
public:
    FieldCursor(std::string_view bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}

    bool atEnd() const { return at_ == bytes_.size(); }

    // Passes the zero bytes up to the next multiple of `alignment`.
    bool align(std::size_t alignment) {
        const std::size_t next = (at_ + alignment - 1) / alignment * alignment;
        if (next > bytes_.size()) return false;
        for (; at_ < next; ++at_) {
            if (bytes_[at_] != '\0') return false;
        }
        return true;
    }
    std::optional<std::uint8_t> byte() {
        if (at_ >= bytes_.size()) return std::nullopt;
        return static_cast<std::uint8_t>(bytes_[at_++]);
    }
    std::optional<std::uint32_t> u32() {
        if (!align(4) || bytes_.size() - at_ < 4) return std::nullopt;
        const std::uint32_t value = readU32(bytes_.substr(at_, 4), bigEndian_);
        at_ += 4;
        return value;
    }
    // A fixed-size number the reader has no use for.
    bool skipNumber(std::size_t size) {
        if (!align(size) || bytes_.size() - at_ < size) return false;
        at_ += size;
        return true;
    }
    // A string or object path: its length, its bytes and a NUL.
    std::optional<std::string> string() {
        const auto length = u32();
        if (!length) return std::nullopt;
        return text(*length);
    }
    // A signature: a one-byte length, its bytes and a NUL.
    std::optional<std::string> signature() {
        const auto length = byte();
        if (!length) return std::nullopt;
        return text(*length);
    }

private:
    std::optional<std::string> text(std::uint32_t length) {
        if (bytes_.size() - at_ <= length) return std::nullopt;
        const std::string_view value = bytes_.substr(at_, length);
        if (bytes_[at_ + length] != '\0' || value.find('\0') != std::string_view::npos) return std::nullopt;
        at_ += length + 1;
        return std::string(value);
    }

    std::string_view bytes_;
    bool bigEndian_;
    std::size_t at_ = 0;
};

// The type each field the protocol names must have; 0 for a code it does not name.
char typeOfField(std::uint8_t code) {
    switch (code) {
        case BusMessage::kPath: return 'o';
        case BusMessage::kSignature: return 'g';
        case BusMessage::kReplySerial:
        case BusMessage::kUnixFds: return 'u';
        case BusMessage::kInterface:
        case BusMessage::kMember:
        case BusMessage::kErrorName:
        case BusMessage::kDestination:
        case BusMessage::kSender: return 's';
        default: return '\0';
    }
}

std::string* stringField(BusMessage& message, std::uint8_t code) {
    switch (code) {
        case BusMessage::kPath: return &message.path;
        case BusMessage::kInterface: return &message.interface;
        case BusMessage::kMember: return &message.member;
        case BusMessage::kErrorName: return &message.errorName;
        case BusMessage::kDestination: return &message.destination;
        case BusMessage::kSender: return &message.sender;
        case BusMessage::kSignature: return &message.signature;
        default: return nullptr;
    }
}

// Reads one field's value of basic type `type` into `message`; false when it is malformed or of a
// type a header field cannot have.
bool readValue(FieldCursor& cursor, std::uint8_t code, char type, BusMessage& message) {
    switch (type) {
        case 's':
        case 'o':
        case 'g': {
            auto value = type == 'g' ? cursor.signature() : cursor.string();
            if (!value) return false;
            if (std::string* field = stringField(message, code)) *field = std::move(*value);
            return true;
        }
        case 'u': {
            const auto value = cursor.u32();
            if (value && code == BusMessage::kReplySerial) message.replySerial = *value;
            return value.has_value();
        }
        case 'y': return cursor.byte().has_value();
        case 'n':
        case 'q': return cursor.skipNumber(2);
        case 'b':
        case 'i':
        case 'h': return cursor.skipNumber(4);
        case 'x':
        case 't':
        case 'd': return cursor.skipNumber(8);
        default: return false;
    }
}

bool readField(FieldCursor& cursor, BusMessage& message) {
    if (!cursor.align(8)) return false;
    const auto code = cursor.byte();
    const auto type = cursor.signature();
    if (!code || *code == 0 || !type || type->size() != 1) return false;
    const char expected = typeOfField(*code);
    if (expected != '\0' && (*type)[0] != expected) return false;
    return readValue(cursor, *code, (*type)[0], message);
}

}  // namespace

std::optional<BusHeader> BusHeader::fixed(std::string_view first) {
    if (first.size() < kFixedSize) return std::nullopt;
    const char order = first[0];
    const bool big = order == 'B';
    BusHeader header;
    header.bigEndian = big;
    header.bodySize = readU32(first.substr(4, 4), big);
    header.fieldsSize = readU32(first.substr(12, 4), big);
    const bool known = order == 'l' || order == 'B';
    if (!known || first[1] == 0 || first[3] != 1 || readU32(first.substr(8, 4), big) == 0 ||
        header.fieldsSize > kMaxFields || header.messageSize() > kMaxMessage) {
        return std::nullopt;
    }
    return header;
}

std::optional<BusMessage> BusHeader::read(std::string_view header) const {
    if (header.size() != headerSize()) return std::nullopt;
    BusMessage message;
    message.type = static_cast<BusMessage::Type>(header[1]);
    message.flags = static_cast<std::uint8_t>(header[2]);
    message.serial = readU32(header.substr(8, 4), bigEndian);
    FieldCursor cursor(header.substr(kFixedSize), bigEndian);
    while (!cursor.atEnd()) {
        if (!readField(cursor, message)) return std::nullopt;
    }
    return message;
}

std::optional<std::string> BusHeader::stringBody(std::string_view body, bool bigEndian) {
    FieldCursor cursor(body, bigEndian);
    auto text = cursor.string();
    if (!text || !cursor.atEnd()) return std::nullopt;
    return text;
}

}  // namespace tess
