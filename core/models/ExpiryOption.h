#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string_view>

#include "core/models/AllCases.h"

namespace tess {

// Lifetimes offered by the compose form; the raw value is the lifetime in hours, sent as the
// creation request's lifetime.
enum class ExpiryOption : std::int64_t {
    oneHour = 1,
    sixHours = 6,
    oneDay = 24,
    threeDays = 72,
    oneWeek = 168,
    oneMonth = 720,
};

template <>
struct EnumCases<ExpiryOption> {
    static constexpr std::array all{ExpiryOption::oneHour,   ExpiryOption::sixHours, ExpiryOption::oneDay,
                                    ExpiryOption::threeDays, ExpiryOption::oneWeek,  ExpiryOption::oneMonth};
};

constexpr std::int64_t rawValue(ExpiryOption option) noexcept { return static_cast<std::int64_t>(option); }
std::optional<ExpiryOption> expiryOptionFromRawValue(std::int64_t hours) noexcept;
std::string_view label(ExpiryOption option) noexcept;

std::ostream& operator<<(std::ostream& os, ExpiryOption option);

}  // namespace tess
