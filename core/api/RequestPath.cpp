#include "core/api/RequestPath.h"

#include "core/models/TessAPIError.h"

namespace tess {
namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

std::string percentEncode(std::string_view value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (unsigned char c : value) {
        if (isUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kDigits[c >> 4];
            out += kDigits[c & 0x0f];
        }
    }
    return out;
}

}  // namespace

std::string pathSegment(std::string_view value) {
    if (value.empty() || value == "." || value == "..") throw TessAPIError::networkError("Invalid request URL");
    return percentEncode(value);
}

std::string queryValue(std::string_view value) { return percentEncode(value); }

}  // namespace tess
