#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tess {

// Two lowercase digits per byte, most significant first, no separator.
std::string hexEncode(std::span<const std::uint8_t> bytes);

// The same digits written to `out`, which holds exactly twice as many characters as `bytes`.
void hexEncodeInto(std::span<const std::uint8_t> bytes, std::span<char> out);

// Upper- and lower-case digits accepted; odd length or any non-hex character gives nullopt;
// "" gives an empty vector.
std::optional<std::vector<std::uint8_t>> hexDecode(std::string_view text);

} // namespace tess
