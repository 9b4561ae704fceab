#include "core/foundation/TextRules.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include <unicode/uchar.h>
#include <unicode/ubrk.h>
#include <unicode/utext.h>

namespace tess {
namespace {

struct Decoded {
    char32_t codePoint;
    std::size_t length; // bytes consumed; for an invalid sequence its maximal invalid subpart
    bool valid;
};

// One UTF-8 sequence at `i`, following the well-formed byte table of the Unicode standard.
Decoded decodeAt(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) return {b0, 1, true};
    std::size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t cp = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return {0, 1, false};
    }
    std::size_t k = 1;
    for (; k <= need; ++k) {
        if (i + k >= s.size()) return {0, k, false};
        const unsigned char b = byte(i + k);
        if (b < lo || b > hi) return {0, k, false};
        cp = (cp << 6) | (b & 0x3F);
        lo = 0x80;
        hi = 0xBF;
    }
    return {cp, need + 1, true};
}

bool isWhitespace(char32_t c) {
    return c == U'\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

bool isWhitespaceOrNewline(char32_t c) {
    return isWhitespace(c) || (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

template <class Pred>
std::string trim(std::string_view text, Pred inSet) {
    std::size_t first = text.size(); // start of the first kept code point
    std::size_t end = 0;             // end of the last kept code point
    for (std::size_t i = 0; i < text.size();) {
        const Decoded d = decodeAt(text, i);
        if (!d.valid || !inSet(d.codePoint)) {
            if (first == text.size()) first = i;
            end = i + d.length;
        }
        i += d.length;
    }
    if (first >= end) return {};
    return std::string(text.substr(first, end - first));
}

struct UTextCloser {
    void operator()(UText* t) const { utext_close(t); }
};
struct BreakIteratorCloser {
    void operator()(UBreakIterator* b) const { ubrk_close(b); }
};

} // namespace

bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        // Runs of ASCII, the bulk of most texts, are checked eight bytes at a time.
        std::uint64_t word;
        if (i + sizeof word <= text.size()) {
            std::memcpy(&word, text.data() + i, sizeof word);
            if ((word & 0x8080808080808080ull) == 0) {
                i += sizeof word;
                continue;
            }
        }
        const Decoded d = decodeAt(text, i);
        if (!d.valid) return false;
        i += d.length;
    }
    return true;
}

std::string toValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Decoded d = decodeAt(text, i);
        if (d.valid) out.append(text.substr(i, d.length));
        else out.append("\xEF\xBF\xBD");
        i += d.length;
    }
    return out;
}

std::string trimWhitespace(std::string_view text) {
    return trim(text, isWhitespace);
}

std::string trimWhitespaceAndNewlines(std::string_view text) {
    return trim(text, isWhitespaceOrNewline);
}

std::vector<std::size_t> graphemeBoundaries(std::string_view text) {
    std::vector<std::size_t> bounds{0};
    if (text.empty()) return bounds;
    if (text.size() > static_cast<std::size_t>(INT32_MAX)) throw std::length_error("text too long to segment");
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UText, UTextCloser> ut(
        utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status));
    std::unique_ptr<UBreakIterator, BreakIteratorCloser> it(ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
    if (U_SUCCESS(status)) ubrk_setUText(it.get(), ut.get(), &status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU break iterator: ") + u_errorName(status));
    ubrk_first(it.get());
    for (int32_t b = ubrk_next(it.get()); b != UBRK_DONE; b = ubrk_next(it.get()))
        bounds.push_back(static_cast<std::size_t>(b));
    return bounds;
}

std::size_t graphemeCount(std::string_view text) {
    return graphemeBoundaries(text).size() - 1;
}

std::string prefixCharacters(std::string_view text, std::size_t n) {
    const auto bounds = graphemeBoundaries(text);
    if (n >= bounds.size() - 1) return std::string(text);
    return std::string(text.substr(0, bounds[n]));
}

std::string suffixCharacters(std::string_view text, std::size_t n) {
    const auto bounds = graphemeBoundaries(text);
    if (n >= bounds.size() - 1) return std::string(text);
    return std::string(text.substr(bounds[bounds.size() - 1 - n]));
}

} // namespace tess
