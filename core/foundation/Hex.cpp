#include "core/foundation/Hex.h"

#include <array>
#include <cstring>
#include <stdexcept>

namespace tess {
namespace {

// Table-driven both ways: cipher texts of a megabyte go through here on every note.
constexpr std::array<char, 512> makeEncodeTable() {
    constexpr char digits[] = "0123456789abcdef";
    std::array<char, 512> table{};
    for (int b = 0; b < 256; ++b) {
        table[2 * b] = digits[b >> 4];
        table[2 * b + 1] = digits[b & 0x0f];
    }
    return table;
}

// Digit value, or 0x80 (a bit no digit has) for anything that is not a hexadecimal digit.
constexpr std::array<std::uint8_t, 256> makeDecodeTable() {
    std::array<std::uint8_t, 256> table{};
    for (auto& v : table) v = 0x80;
    for (int i = 0; i < 10; ++i) table['0' + i] = static_cast<std::uint8_t>(i);
    for (int i = 0; i < 6; ++i) {
        table['a' + i] = static_cast<std::uint8_t>(10 + i);
        table['A' + i] = static_cast<std::uint8_t>(10 + i);
    }
    return table;
}

constexpr auto kEncode = makeEncodeTable();
constexpr auto kDecode = makeDecodeTable();

} // namespace

void hexEncodeInto(std::span<const std::uint8_t> bytes, std::span<char> out) {
    if (out.size() != bytes.size() * 2) throw std::invalid_argument("hex output size");
    char* o = out.data();
    for (std::uint8_t b : bytes) {
        std::memcpy(o, &kEncode[2 * std::size_t{b}], 2);
        o += 2;
    }
}

std::string hexEncode(std::span<const std::uint8_t> bytes) {
    std::string out(bytes.size() * 2, '\0');
    hexEncodeInto(bytes, out);
    return out;
}

std::optional<std::vector<std::uint8_t>> hexDecode(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<std::uint8_t> out(text.size() / 2);
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    std::uint8_t invalid = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::uint8_t hi = kDecode[in[2 * i]];
        const std::uint8_t lo = kDecode[in[2 * i + 1]];
        invalid |= hi | lo;
        out[i] = static_cast<std::uint8_t>(hi << 4 | (lo & 0x0f));
    }
    if (invalid & 0x80) return std::nullopt;
    return out;
}

} // namespace tess
