#pragma once

#include <ostream>

namespace tess {

// An sRGB colour with channels and opacity in 0...1.
struct SrgbColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double opacity = 1;

    bool operator==(const SrgbColor&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SrgbColor& color);

}  // namespace tess
