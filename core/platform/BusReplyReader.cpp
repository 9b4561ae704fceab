#include "core/platform/BusReplyReader.h"

#include <algorithm>
#include <optional>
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

BusReplyReader::State BusReplyReader::take(std::string_view bytes) {
    while (!bytes.empty() && (state_ == State::authenticating || state_ == State::talking)) {
        bytes = state_ == State::authenticating ? readLine(bytes) : readMessage(bytes);
    }
    return state_;
}

const BusMessage* BusReplyReader::replyTo(std::uint32_t serial) const {
    const auto found = std::find_if(replies_.begin(), replies_.end(), [serial](const BusMessage& reply) {
        return reply.replySerial == serial;
    });
    return found == replies_.end() ? nullptr : &*found;
}

// The authentication's reply: "OK <id>" lets the messages begin; REJECTED, ERROR or anything else
// is a refusal.
std::string_view BusReplyReader::readLine(std::string_view bytes) {
    const std::size_t end = bytes.find('\n');
    const std::size_t taken = end == std::string_view::npos ? bytes.size() : end + 1;
    if (held_.size() + taken > kMaxLine) {
        state_ = State::broken;
        return {};
    }
    held_.append(bytes.substr(0, taken));
    if (end == std::string_view::npos) return {};
    if (held_.size() < 2 || held_[held_.size() - 2] != '\r') {
        state_ = State::broken;
        return {};
    }
    const std::string_view line = std::string_view(held_).substr(0, held_.size() - 2);
    const bool ok = line == "OK" || line.substr(0, 3) == "OK ";
    state_ = ok ? State::talking : State::refused;
    held_.clear();
    return bytes.substr(taken);
}

std::string_view BusReplyReader::readMessage(std::string_view bytes) {
    if (skip_ > 0) {
        const std::size_t passed = static_cast<std::size_t>(std::min<std::uint64_t>(skip_, bytes.size()));
        if (keepBody_) body_.append(bytes.substr(0, passed));
        skip_ -= passed;
        if (skip_ == 0) complete();
        return bytes.substr(passed);
    }
    const std::size_t wanted = held_.size() < kFixedHeader ? kFixedHeader : kFixedHeader + fieldsSize_;
    const std::size_t taken = std::min(wanted - held_.size(), bytes.size());
    held_.append(bytes.substr(0, taken));
    bytes = bytes.substr(taken);
    if (held_.size() == kFixedHeader) readFixedHeader();
    if (state_ == State::talking && held_.size() == kFixedHeader + fieldsSize_) readFields();
    return bytes;
}

// Byte order, type, flags, version, body size, serial, fields' size.
void BusReplyReader::readFixedHeader() {
    const char order = held_[0];
    const bool bigEndian = order == 'B';
    const auto type = static_cast<std::uint8_t>(held_[1]);
    fieldsSize_ = readU32(std::string_view(held_).substr(12, 4), bigEndian);
    const std::uint64_t headerEnd = kFixedHeader + std::uint64_t{fieldsSize_};
    const std::uint64_t size = (headerEnd + 7) / 8 * 8 + readU32(std::string_view(held_).substr(4, 4), bigEndian);
    if ((order != 'l' && order != 'B') || type == 0 || held_[3] != 1 ||
        readU32(std::string_view(held_).substr(8, 4), bigEndian) == 0 || fieldsSize_ > kMaxFields || size > kMaxMessage) {
        state_ = State::broken;
        fieldsSize_ = 0;
    }
}

void BusReplyReader::readFields() {
    const std::string_view header(held_);
    const bool bigEndian = header[0] == 'B';
    BusMessage message;
    message.type = static_cast<BusMessage::Type>(header[1]);
    message.flags = static_cast<std::uint8_t>(header[2]);
    message.serial = readU32(header.substr(8, 4), bigEndian);
    FieldCursor cursor(header.substr(kFixedHeader), bigEndian);
    while (!cursor.atEnd()) {
        if (!readField(cursor, message)) {
            state_ = State::broken;
            return;
        }
    }
    const std::uint64_t headerEnd = header.size();
    const std::uint32_t bodySize = readU32(header.substr(4, 4), bigEndian);
    skip_ = (headerEnd + 7) / 8 * 8 - headerEnd + bodySize;
    const bool isReply = message.type == BusMessage::Type::methodReturn || message.type == BusMessage::Type::error;
    const bool awaited = message.replySerial &&
                         std::find(awaited_.begin(), awaited_.end(), *message.replySerial) != awaited_.end();
    if (isReply && awaited && replyTo(*message.replySerial) == nullptr) pending_ = std::move(message);
    keepBody_ = pending_ && pending_->type == BusMessage::Type::methodReturn && pending_->signature == "s" &&
                bodySize <= kMaxStringReply;
    bigEndian_ = bigEndian;
    padding_ = static_cast<std::size_t>((headerEnd + 7) / 8 * 8 - headerEnd);
    held_.clear();
    fieldsSize_ = 0;
    if (skip_ == 0) complete();
}

// The current message's last byte came.
void BusReplyReader::complete() {
    if (pending_ && keepBody_) {
        // The body starts at the message's next multiple of 8, as the header's fields do.
        const std::string_view body = std::string_view(body_).substr(std::min<std::size_t>(padding_, body_.size()));
        FieldCursor cursor(body, bigEndian_);
        auto text = cursor.string();
        if (text && cursor.atEnd()) strings_.emplace_back(*pending_->replySerial, std::move(*text));
    }
    keepBody_ = false;
    body_.clear();
    if (pending_) replies_.push_back(*std::exchange(pending_, std::nullopt));
}

std::optional<std::string> BusReplyReader::stringReplyTo(std::uint32_t serial) const {
    const auto found = std::find_if(strings_.begin(), strings_.end(), [serial](const auto& entry) { return entry.first == serial; });
    if (found == strings_.end()) return std::nullopt;
    return found->second;
}

}  // namespace tess
