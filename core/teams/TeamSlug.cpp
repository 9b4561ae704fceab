#include "core/teams/TeamSlug.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include "core/foundation/TextRules.h"

namespace tess {
namespace {

constexpr UChar32 kReplacement = 0xFFFD;

[[noreturn]] void fail(const char* what, UErrorCode status) {
    throw std::runtime_error(std::string(what) + ": " + u_errorName(status));
}

int32_t checkedLength(std::size_t size) {
    if (size > static_cast<std::size_t>(INT32_MAX / 4)) throw std::length_error("team name too long");
    return static_cast<int32_t>(size);
}

std::u16string toUtf16(std::string_view text) {
    std::u16string out(text.size(), u'\0');  // never more UTF-16 units than UTF-8 bytes
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    // Invalid bytes become U+FFFD, which no slug keeps.
    u_strFromUTF8WithSub(out.data(), checkedLength(out.size()), &length, text.data(), checkedLength(text.size()),
                         kReplacement, nullptr, &status);
    if (U_FAILURE(status)) fail("UTF-8 to UTF-16", status);
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::string toUtf8(const std::u16string& text) {
    std::string out(text.size() * 3, '\0');  // at most three bytes per UTF-16 unit
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), checkedLength(out.size()), &length, text.data(), checkedLength(text.size()),
                       kReplacement, nullptr, &status);
    if (U_FAILURE(status)) fail("UTF-16 to UTF-8", status);
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// The root locale: the default full mapping without Turkish, Lithuanian or other language rules.
std::u16string lowerCased(const std::u16string& text) {
    const int32_t sourceLength = checkedLength(text.size());
    UErrorCode status = U_ZERO_ERROR;
    const int32_t needed = u_strToLower(nullptr, 0, text.data(), sourceLength, "", &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) fail("lower-casing", status);
    std::u16string out(static_cast<std::size_t>(needed), u'\0');
    status = U_ZERO_ERROR;
    u_strToLower(out.data(), needed, text.data(), sourceLength, "", &status);
    if (U_FAILURE(status)) fail("lower-casing", status);  // a missing terminator is fine here
    return out;
}

bool keeps(std::string_view cluster) {
    if (cluster == "-") return true;
    UChar32 first = 0;
    int32_t offset = 0;
    U8_NEXT(reinterpret_cast<const uint8_t*>(cluster.data()), offset, static_cast<int32_t>(cluster.size()), first);
    if (first < 0) return false;
    return u_hasBinaryProperty(first, UCHAR_ALPHABETIC) ||
           u_getIntPropertyValue(first, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

}  // namespace

std::string TeamSlug::derive(std::string_view name) {
    if (name.empty()) return {};
    std::string text = toUtf8(lowerCased(toUtf16(name)));
    std::replace(text.begin(), text.end(), ' ', '-');
    const auto bounds = graphemeBoundaries(text);
    std::string slug;
    slug.reserve(text.size());
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        const std::string_view cluster = std::string_view(text).substr(bounds[i], bounds[i + 1] - bounds[i]);
        if (keeps(cluster)) slug.append(cluster);
    }
    return slug;
}

}  // namespace tess
