#pragma once
#include <algorithm>
#include <cmath>

#include <QColor>

// How far apart two colours read, as the pictures of the screens are checked.
namespace tess::testing {

// The relative luminance of an sRGB colour, 0 (black) to 1 (white).
inline double luminance(const QColor& colour) {
    const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The ratio of the lighter to the darker colour's luminance, from 1 (the same) to 21 (black on white).
inline double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace tess::testing
