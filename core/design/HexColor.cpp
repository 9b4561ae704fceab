#include "core/design/HexColor.h"

#include "core/foundation/TextRules.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace tess {
namespace {

// Letters, marks and numbers count as alphanumeric; invalid bytes do not.
bool isAlphanumeric(UChar32 c) {
    return c >= 0 && (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

std::string_view trimNonAlphanumeric(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t begin = 0;
    while (begin < length) {
        std::int32_t next = begin;
        UChar32 c = 0;
        U8_NEXT(bytes, next, length, c);
        if (isAlphanumeric(c)) break;
        begin = next;
    }
    std::int32_t end = length;
    while (end > begin) {
        std::int32_t previous = end;
        UChar32 c = 0;
        U8_PREV(bytes, begin, previous, c);
        if (isAlphanumeric(c)) break;
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads leading hexadecimal digits after an optional "0x"; stops at the first other character.
std::uint64_t scanHex(std::string_view text) {
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    std::uint64_t value = 0;
    for (char c : text) {
        const int digit = hexDigitValue(c);
        if (digit < 0) break;
        if (value > (UINT64_MAX >> 4)) return UINT64_MAX;
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    return value;
}

}  // namespace

SrgbColor colorFromHex(std::string_view text) {
    // ICU walks texts by 32-bit offsets; nothing that long is a colour.
    if (text.size() > static_cast<std::size_t>(INT32_MAX)) return {0, 0, 0, 1};
    const std::string_view trimmed = trimNonAlphanumeric(text);
    // Six characters as a reader counts them (grapheme clusters), not bytes or digits.
    if (graphemeCount(trimmed) != 6) return {0, 0, 0, 1};
    const std::uint64_t value = scanHex(trimmed);
    auto channel = [value](int shift) { return static_cast<double>((value >> shift) & 0xFF) / 255.0; };
    return {channel(16), channel(8), channel(0), 1};
}

}  // namespace tess
