#pragma once

#include <cstdint>
#include <string>

namespace tess {

// Decimal texts that never depend on the C or C++ locale (a point as decimal separator,
// no grouping).
std::string formatInteger(std::int64_t value);

// `decimals` digits after the point, rounded like printf("%.*f"); a negative count means 0.
std::string formatFixed(double value, int decimals);

} // namespace tess
