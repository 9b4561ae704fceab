#include "core/api/VaultUploadBody.h"

#include "core/foundation/TextRules.h"

#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

namespace tess {
namespace {

constexpr std::string_view kCrLf = "\r\n";

std::string textPart(std::string_view boundary, std::string_view name, std::string_view value) {
    std::string part;
    part.append("--").append(boundary).append(kCrLf);
    part.append("Content-Disposition: form-data; name=\"").append(name).append("\"").append(kCrLf).append(kCrLf);
    part.append(value).append(kCrLf);
    return part;
}

// Reads the framing from memory and the file from its source, in order.
struct MultipartState {
    std::string head;
    std::string tail;
    BodySource file;
    std::size_t headSent = 0;
    std::uint64_t fileSent = 0;
    std::size_t tailSent = 0;

    std::size_t copyFrom(const std::string& text, std::size_t& sent, std::span<std::uint8_t> buffer) {
        std::size_t count = std::min(buffer.size(), text.size() - sent);
        std::memcpy(buffer.data(), text.data() + sent, count);
        sent += count;
        return count;
    }

    std::size_t read(std::span<std::uint8_t> buffer) {
        if (headSent < head.size()) return copyFrom(head, headSent, buffer);
        if (fileSent < file.size) {
            auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), file.size - fileSent));
            std::size_t got = file.read(buffer.first(wanted));
            if (got == 0 || got > wanted) throw std::runtime_error("The file ended before its announced size.");
            fileSent += got;
            return got;
        }
        return copyFrom(tail, tailSent, buffer);
    }

    bool rewind() {
        if (fileSent > 0 && !(file.rewind && file.rewind())) return false;
        headSent = 0;
        fileSent = 0;
        tailSent = 0;
        return true;
    }
};

}  // namespace

std::string makeBoundary() {
    std::array<unsigned char, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw std::runtime_error("No random bytes for the upload.");
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);   // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);   // RFC 4122 variant
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0f];
    }
    return text;
}

std::string fileNameParameter(std::string_view fileName) {
    std::string valid = toValidUtf8(fileName);
    std::string out;
    out.reserve(valid.size());
    for (char c : valid) {
        switch (c) {
            case '"': out += "%22"; break;
            case '\\': out += "%5C"; break;
            case '\r': out += "%0D"; break;
            case '\n': out += "%0A"; break;
            default: out += c;
        }
    }
    return out;
}

BodySource vaultUploadBody(std::string_view boundary, std::string_view tokenId, std::string_view iv,
                           std::string_view fileName, BodySource file) {
    auto state = std::make_shared<MultipartState>();
    const std::string name = toValidUtf8(fileName);
    state->head = textPart(boundary, "token_id", tokenId) + textPart(boundary, "iv", iv) +
                  textPart(boundary, "file_name", name);
    state->head.append("--").append(boundary).append(kCrLf);
    state->head.append("Content-Disposition: form-data; name=\"file\"; filename=\"")
        .append(fileNameParameter(name))
        .append("\"")
        .append(kCrLf);
    state->head.append("Content-Type: application/octet-stream").append(kCrLf).append(kCrLf);
    state->tail.append(kCrLf).append("--").append(boundary).append("--").append(kCrLf);
    const std::uint64_t framing = state->head.size() + state->tail.size();
    if (file.size > std::numeric_limits<std::uint64_t>::max() - framing) {
        throw std::length_error("The file is too large to upload.");
    }
    state->file = std::move(file);

    BodySource body;
    body.size = framing + state->file.size;
    body.read = [state](std::span<std::uint8_t> buffer) { return state->read(buffer); };
    body.rewind = [state] { return state->rewind(); };
    return body;
}

}  // namespace tess
