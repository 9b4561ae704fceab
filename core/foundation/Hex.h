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

// Upper- and lower-case digits accepted; odd length or any non-hex character gives nullopt;
// "" gives an empty vector.
std::optional<std::vector<std::uint8_t>> hexDecode(std::string_view text);

} // namespace tess
