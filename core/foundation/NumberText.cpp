#include "core/foundation/NumberText.h"

#include <array>
#include <charconv>
#include <vector>

namespace tess {

std::string formatInteger(std::int64_t value) {
    std::array<char, 24> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return std::string(buf.data(), res.ptr);
}

std::string formatFixed(double value, int decimals) {
    if (decimals < 0) decimals = 0;
    // Enough for the 309 integer digits of DBL_MAX, the sign, the point and the decimals.
    std::vector<char> buf(static_cast<std::size_t>(decimals) + 330);
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, decimals);
    return std::string(buf.data(), res.ptr);
}

} // namespace tess
