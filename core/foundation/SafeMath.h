#pragma once

#include <cstdint>
#include <optional>

namespace tess {

// nullopt when the exact result does not fit in int64.
std::optional<std::int64_t> checkedAdd(std::int64_t a, std::int64_t b);
std::optional<std::int64_t> checkedSub(std::int64_t a, std::int64_t b);

// Clamped to [INT64_MIN, INT64_MAX].
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b);
std::int64_t saturatingSub(std::int64_t a, std::int64_t b);

} // namespace tess
