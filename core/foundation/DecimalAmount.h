#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tess {

// An exact decimal amount (a price), held as a whole number of millionths so that comparing two
// amounts never goes through a binary fraction.
class DecimalAmount {
public:
    static constexpr int kDecimals = 6;

    DecimalAmount() = default;

    // "49.99", "-0.5", "12": optional minus, digits, optionally a point and 1 to 6 digits.
    // Anything else, or an amount beyond the range, gives nullopt.
    static std::optional<DecimalAmount> parse(std::string_view text);
    static DecimalAmount fromMillionths(std::int64_t millionths) { return DecimalAmount(millionths); }

    std::int64_t millionths() const { return millionths_; }
    std::string text() const;   // shortest form: "49.99", "12", "-0.5"

    auto operator<=>(const DecimalAmount&) const = default;
    bool operator==(const DecimalAmount&) const = default;

private:
    explicit DecimalAmount(std::int64_t millionths) : millionths_(millionths) {}
    std::int64_t millionths_ = 0;
};

}  // namespace tess
