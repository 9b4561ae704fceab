#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string_view>

#include "core/models/AllCases.h"

namespace tess {

// Lifetimes offered for a new stream; the raw value is the lifetime in seconds.
enum class StreamTTL : std::int64_t {
    oneHour = 3600,
    sixHours = 21600,
    oneDay = 86400,
};

template <>
struct EnumCases<StreamTTL> {
    static constexpr std::array all{StreamTTL::oneHour, StreamTTL::sixHours, StreamTTL::oneDay};
};

constexpr std::int64_t rawValue(StreamTTL ttl) noexcept { return static_cast<std::int64_t>(ttl); }
std::optional<StreamTTL> streamTTLFromRawValue(std::int64_t seconds) noexcept;
std::string_view label(StreamTTL ttl) noexcept;

std::ostream& operator<<(std::ostream& os, StreamTTL ttl);

}  // namespace tess
