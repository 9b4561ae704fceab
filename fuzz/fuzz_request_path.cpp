// Tokens and ids placed into request paths: the encoded segment never holds a character that
// could change which resource the request names. Refused segments throw TessAPIError only.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/api/RequestPath.h"
#include "core/models/TessAPIError.h"

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Only unreserved characters and %XX escapes, and decoding them gives back `value` exactly.
bool encodes(const std::string& encoded, std::string_view value) {
    std::string decoded;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            decoded += c;
        } else if (c == '%' && i + 2 < encoded.size() && hexValue(encoded[i + 1]) >= 0 &&
                   hexValue(encoded[i + 2]) >= 0) {
            decoded += static_cast<char>(hexValue(encoded[i + 1]) * 16 + hexValue(encoded[i + 2]));
            i += 2;
        } else {
            return false;
        }
    }
    return decoded == value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view value(reinterpret_cast<const char*>(data), size);
    try {
        const std::string segment = tess::pathSegment(value);
        if (segment == "." || segment == ".." || !encodes(segment, value)) std::abort();
    } catch (const tess::TessAPIError&) {
        if (!value.empty() && value != "." && value != "..") std::abort();
    }
    if (!encodes(tess::queryValue(value), value)) std::abort();
    return 0;
}
