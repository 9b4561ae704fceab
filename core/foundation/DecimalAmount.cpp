#include "core/foundation/DecimalAmount.h"

#include <string>

namespace tess {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Appends one decimal digit to `value`; nullopt on overflow.
std::optional<std::int64_t> appendDigit(std::int64_t value, char digit) {
    if (value > (INT64_MAX - (digit - '0')) / 10) return std::nullopt;
    return value * 10 + (digit - '0');
}

}  // namespace

std::optional<DecimalAmount> DecimalAmount::parse(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    const auto point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    if (whole.empty() || (point != std::string_view::npos && (fraction.empty() || fraction.size() > kDecimals))) {
        return std::nullopt;
    }
    // The digits of both parts, the fraction padded to six places.
    std::string digits(whole);
    digits += fraction;
    digits.append(static_cast<std::size_t>(kDecimals) - fraction.size(), '0');
    std::int64_t value = 0;
    for (char c : digits) {
        if (!isDigit(c)) return std::nullopt;
        auto next = appendDigit(value, c);
        if (!next) return std::nullopt;
        value = *next;
    }
    return DecimalAmount(negative ? -value : value);
}

std::string DecimalAmount::text() const {
    constexpr std::int64_t kUnit = 1'000'000;
    const bool negative = millionths_ < 0;
    // Magnitudes as unsigned, so that the most negative amount has one too.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(millionths_) : static_cast<std::uint64_t>(millionths_);
    std::string out = negative ? "-" : "";
    out += std::to_string(magnitude / kUnit);
    std::uint64_t fraction = magnitude % kUnit;
    if (fraction == 0) return out;
    std::string digits = std::to_string(fraction);
    digits.insert(0, kDecimals - digits.size(), '0');
    while (digits.back() == '0') digits.pop_back();
    return out + "." + digits;
}

}  // namespace tess
