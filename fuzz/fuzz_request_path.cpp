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

bool safeSegment(const std::string& s) {
    if (s.empty() || s == "." || s == "..") return false;
    for (const char c : s) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == '%';
        if (!plain) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view value(reinterpret_cast<const char*>(data), size);
    try {
        if (!safeSegment(tess::pathSegment(value))) std::abort();
    } catch (const tess::TessAPIError&) {
    }
    const std::string query = tess::queryValue(value);
    if (!query.empty() && !safeSegment(query)) std::abort();
    return 0;
}
