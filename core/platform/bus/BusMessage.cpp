#include "core/platform/bus/BusMessage.h"

#include <stdexcept>
#include <string_view>
#include <utility>

namespace tess {
namespace {

// Appends values at their natural alignment, counted from the message's first byte.
class Writer {
public:
    explicit Writer(bool bigEndian) : bigEndian_(bigEndian) {}

    void pad(std::size_t alignment) {
        while (out_.size() % alignment != 0) out_ += '\0';
    }
    void byte(std::uint8_t value) { out_ += static_cast<char>(value); }
    void u32(std::uint32_t value) {
        pad(4);
        out_.append(4, '\0');
        patchU32(out_.size() - 4, value);
    }
    void patchU32(std::size_t at, std::uint32_t value) {
        for (std::size_t i = 0; i < 4; ++i) {
            const std::size_t shift = bigEndian_ ? 24 - 8 * i : 8 * i;
            out_[at + i] = static_cast<char>((value >> shift) & 0xff);
        }
    }
    void string(std::string_view value) {
        u32(length(value, UINT32_MAX));
        out_ += value;
        out_ += '\0';
    }
    void signature(std::string_view value) {
        byte(static_cast<std::uint8_t>(length(value, 255)));
        out_ += value;
        out_ += '\0';
    }
    void raw(std::string_view bytes) { out_ += bytes; }
    std::size_t size() const { return out_.size(); }
    std::string take() { return std::move(out_); }

private:
    static std::uint32_t length(std::string_view value, std::uint32_t limit) {
        if (value.size() > limit || value.find('\0') != std::string_view::npos) {
            throw std::invalid_argument("bus message: a field too long or holding a NUL");
        }
        return static_cast<std::uint32_t>(value.size());
    }

    bool bigEndian_;
    std::string out_;
};

// One header field: a struct of its code and a variant of the given type.
void stringField(Writer& out, std::uint8_t code, char type, const std::string& value) {
    if (value.empty()) return;
    out.pad(8);
    out.byte(code);
    out.signature(std::string(1, type));
    if (type == 'g') out.signature(value);
    else out.string(value);
}

}  // namespace

std::string BusMessage::encode(bool bigEndian) const {
    if (body.size() > UINT32_MAX) throw std::invalid_argument("bus message: body too long");
    Writer out(bigEndian);
    out.byte(bigEndian ? 'B' : 'l');
    out.byte(static_cast<std::uint8_t>(type));
    out.byte(flags);
    out.byte(1);   // the protocol's major version
    out.u32(static_cast<std::uint32_t>(body.size()));
    out.u32(serial);
    const std::size_t fieldsLengthAt = out.size();
    out.u32(0);
    stringField(out, kPath, 'o', path);
    stringField(out, kInterface, 's', interface);
    stringField(out, kMember, 's', member);
    stringField(out, kErrorName, 's', errorName);
    if (replySerial) {
        out.pad(8);
        out.byte(kReplySerial);
        out.signature("u");
        out.u32(*replySerial);
    }
    stringField(out, kDestination, 's', destination);
    stringField(out, kSender, 's', sender);
    stringField(out, kSignature, 'g', signature);
    out.patchU32(fieldsLengthAt, static_cast<std::uint32_t>(out.size() - fieldsLengthAt - 4));
    out.pad(8);
    out.raw(body);
    return out.take();
}

std::string BusMessage::stringsBody(std::initializer_list<std::string_view> texts) {
    std::string body;
    for (const std::string_view text : texts) {
        body.resize((body.size() + 3) / 4 * 4, '\0');
        const auto size = static_cast<std::uint32_t>(text.size());
        for (int i = 0; i < 4; ++i) body += static_cast<char>((size >> (8 * i)) & 0xff);
        body += text;
        body += '\0';
    }
    return body;
}

}  // namespace tess
