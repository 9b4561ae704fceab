#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tess {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no truncated sequence.
bool isValidUtf8(std::string_view text);

// Replaces each maximal invalid subsequence with U+FFFD; valid text comes back unchanged.
std::string toValidUtf8(std::string_view text);

// Trims code points of category Zs plus tab from both ends.
std::string trimWhitespace(std::string_view text);

// Trims Zs, tab, U+000A-U+000D, U+0085, U+2028 and U+2029 from both ends.
std::string trimWhitespaceAndNewlines(std::string_view text);

// Number of user-perceived characters (extended grapheme clusters).
std::size_t graphemeCount(std::string_view text);

// Byte offsets of every grapheme-cluster boundary, 0 and text.size() included (just {0} for
// the empty text).
std::vector<std::size_t> graphemeBoundaries(std::string_view text);

// The first / last n characters (grapheme clusters), never splitting one; all of the text when
// it is shorter.
std::string prefixCharacters(std::string_view text, std::size_t n);
std::string suffixCharacters(std::string_view text, std::size_t n);

} // namespace tess
