#include "core/platform/bus/BusHeader.h"

#include <algorithm>
#include <array>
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
    std::size_t at() const { return at_; }
    std::size_t size() const { return bytes_.size(); }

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
    // A fixed-size number's bytes, as they are.
    std::optional<std::string_view> number(std::size_t size) {
        if (!align(size) || bytes_.size() - at_ < size) return std::nullopt;
        at_ += size;
        return bytes_.substr(at_ - size, size);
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

// The protocol's bound on how deep containers nest.
constexpr int kMostNesting = 64;

// The length of the single complete type `signature` starts with; nullopt when it starts with none.
std::optional<std::size_t> completeType(std::string_view signature, int depth = 0) {
    if (signature.empty() || depth > kMostNesting) return std::nullopt;
    switch (signature[0]) {
        case 'y': case 'b': case 'n': case 'q': case 'i': case 'u': case 'x': case 't': case 'd': case 'h':
        case 's': case 'o': case 'g': case 'v':
            return 1;
        case 'a': {
            if (signature.size() > 1 && signature[1] == '{') {
                // A dict entry: a basic key and one value, inside an array only.
                if (signature.size() < 3 || std::string_view("ybnqiuxtdhsog").find(signature[2]) == std::string_view::npos) return std::nullopt;
                const auto value = completeType(signature.substr(3), depth + 1);
                if (!value || signature.size() <= 3 + *value || signature[3 + *value] != '}') return std::nullopt;
                return 4 + *value;
            }
            const auto element = completeType(signature.substr(1), depth + 1);
            if (!element) return std::nullopt;
            return 1 + *element;
        }
        case '(': {
            std::size_t at = 1;
            while (at < signature.size() && signature[at] != ')') {
                const auto member = completeType(signature.substr(at), depth + 1);
                if (!member) return std::nullopt;
                at += *member;
            }
            if (at == 1 || at >= signature.size()) return std::nullopt;   // empty, or never closed
            return at + 1;
        }
        default: return std::nullopt;
    }
}

std::size_t alignmentOf(char type) {
    switch (type) {
        case 'y': case 'g': case 'v': return 1;
        case 'n': case 'q': return 2;
        case 'x': case 't': case 'd': case '(': case '{': return 8;
        default: return 4;
    }
}

// What a walk over values writes as it reads them: each at the alignment the protocol gives it,
// counted from the first byte written (a body's, which is 8-aligned in its message), with every
// string equal to one of the names written as the name it stands for.
class ValueCopy {
public:
    ValueCopy(bool bigEndian, std::span<const BusHeader::Rename> names) : bigEndian_(bigEndian), names_(names) {}

    void align(std::size_t alignment) {
        while (out_.size() % alignment != 0) out_ += '\0';
    }
    void raw(std::string_view bytes) { out_ += bytes; }
    std::size_t size() const { return out_.size(); }
    void u32(std::uint32_t value) {
        align(4);
        out_.append(4, '\0');
        patchU32(out_.size() - 4, value);
    }
    void patchU32(std::size_t at, std::uint32_t value) {
        for (std::size_t i = 0; i < 4; ++i) out_[at + i] = static_cast<char>((value >> (bigEndian_ ? 24 - 8 * i : 8 * i)) & 0xff);
    }
    void string(std::string_view value, bool renames) {
        if (renames) {
            const auto named = std::find_if(names_.begin(), names_.end(), [&](const BusHeader::Rename& name) { return name.from == value; });
            if (named != names_.end()) value = named->to;
        }
        u32(static_cast<std::uint32_t>(value.size()));
        out_ += value;
        out_ += '\0';
    }
    void signature(std::string_view value) {
        out_ += static_cast<char>(value.size());
        out_ += value;
        out_ += '\0';
    }
    std::string take() { return std::move(out_); }

private:
    bool bigEndian_;
    std::span<const BusHeader::Rename> names_;
    std::string out_;
};

// Passes one value of `type`, a single complete type, and writes it to `copy` when one is given.
bool walkValue(FieldCursor& cursor, std::string_view type, int depth, ValueCopy* copy) {
    if (depth > kMostNesting) return false;
    switch (type[0]) {
        case 'y': case 'n': case 'q': case 'b': case 'i': case 'u': case 'h': case 'x': case 't': case 'd': {
            const std::size_t size = type[0] == 'y' ? 1 : alignmentOf(type[0]);
            const auto bytes = cursor.number(size);
            if (!bytes) return false;
            if (copy != nullptr) {
                copy->align(size);
                copy->raw(*bytes);
            }
            return true;
        }
        case 's': case 'o': {
            const auto text = cursor.string();
            if (text && copy != nullptr) copy->string(*text, type[0] == 's');
            return text.has_value();
        }
        case 'g': {
            const auto text = cursor.signature();
            if (text && copy != nullptr) copy->signature(*text);
            return text.has_value();
        }
        case 'v': {
            const auto inner = cursor.signature();
            if (!inner || completeType(*inner) != inner->size()) return false;
            if (copy != nullptr) copy->signature(*inner);
            return walkValue(cursor, *inner, depth + 1, copy);
        }
        case 'a': {
            const auto length = cursor.u32();
            const std::string_view element = type.substr(1);
            if (!length || !cursor.align(alignmentOf(element[0]))) return false;
            const auto end = cursor.at() + *length;
            if (end > cursor.size()) return false;
            std::size_t lengthAt = 0;
            std::size_t elementsAt = 0;
            if (copy != nullptr) {
                copy->u32(0);
                lengthAt = copy->size() - 4;
                copy->align(alignmentOf(element[0]));
                elementsAt = copy->size();
            }
            while (cursor.at() < end) {
                if (!walkValue(cursor, element, depth + 1, copy)) return false;
            }
            if (copy != nullptr) copy->patchU32(lengthAt, static_cast<std::uint32_t>(copy->size() - elementsAt));
            return cursor.at() == end;
        }
        case '(':
        case '{': {
            if (!cursor.align(8)) return false;
            if (copy != nullptr) copy->align(8);
            std::string_view members = type.substr(1, type.size() - 2);
            while (!members.empty()) {
                const auto length = completeType(members);
                if (!length || !walkValue(cursor, members.substr(0, *length), depth + 1, copy)) return false;
                members.remove_prefix(*length);
            }
            return true;
        }
        default: return false;
    }
}

bool skipValue(FieldCursor& cursor, std::string_view type, int depth) { return walkValue(cursor, type, depth, nullptr); }

// Reads one field's value of type `type` into `message`; false when it is malformed. A field the
// protocol does not name is passed over, whatever its type.
bool readValue(FieldCursor& cursor, std::uint8_t code, std::string_view type, BusMessage& message) {
    switch (type[0]) {
        case 's':
        case 'o':
        case 'g': {
            auto value = type[0] == 'g' ? cursor.signature() : cursor.string();
            if (!value) return false;
            if (std::string* field = stringField(message, code)) *field = std::move(*value);
            return true;
        }
        case 'u': {
            const auto value = cursor.u32();
            if (value && code == BusMessage::kReplySerial) message.replySerial = *value;
            return value.has_value();
        }
        default: return skipValue(cursor, type, 0);
    }
}

bool readField(FieldCursor& cursor, BusMessage& message) {
    if (!cursor.align(8)) return false;
    const auto code = cursor.byte();
    const auto type = cursor.signature();
    if (!code || *code == 0 || !type || completeType(*type) != type->size()) return false;
    const char expected = typeOfField(*code);
    if (expected != '\0' && *type != std::string_view(&expected, 1)) return false;
    return readValue(cursor, *code, *type, message);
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

std::optional<std::string> BusHeader::renamedBody(std::string_view body, std::string_view signature, bool bigEndian,
                                                  std::string_view from, std::string_view to) {
    const Rename name{from, to};
    return renamedBody(body, signature, bigEndian, std::span(&name, 1));
}

std::optional<std::string> BusHeader::renamedBody(std::string_view body, std::string_view signature, bool bigEndian,
                                                  std::span<const Rename> names) {
    FieldCursor cursor(body, bigEndian);
    ValueCopy copy(bigEndian, names);
    while (!signature.empty()) {
        const auto length = completeType(signature);
        if (!length || !walkValue(cursor, signature.substr(0, *length), 0, &copy)) return std::nullopt;
        signature.remove_prefix(*length);
    }
    if (!cursor.atEnd()) return std::nullopt;
    return copy.take();
}

std::optional<bool> BusHeader::booleanVariantBody(std::string_view body, bool bigEndian) {
    FieldCursor cursor(body, bigEndian);
    const auto type = cursor.signature();
    if (!type || *type != "b") return std::nullopt;
    const auto value = cursor.u32();
    if (!value || *value > 1 || !cursor.atEnd()) return std::nullopt;
    return *value == 1;
}

std::optional<std::array<std::string, 3>> BusHeader::threeStringsBody(std::string_view body, bool bigEndian) {
    std::array<std::string, 3> strings;
    std::size_t at = 0;
    for (std::string& text : strings) {
        at = (at + 3) / 4 * 4;
        if (at + 4 > body.size()) return std::nullopt;
        std::uint32_t size = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(body[at + i]));
            size |= byte << (bigEndian ? 24 - 8 * i : 8 * i);
        }
        at += 4;
        if (size >= body.size() - at || body[at + size] != '\0') return std::nullopt;
        text = body.substr(at, size);
        at += size + 1;
    }
    if (at != body.size()) return std::nullopt;
    return strings;
}

}  // namespace tess
