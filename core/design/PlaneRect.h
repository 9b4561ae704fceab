#pragma once

namespace tess {

// An axis-aligned rectangle by its top-left and bottom-right corners (y grows downwards).
struct PlaneRect {
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;

    bool operator==(const PlaneRect&) const = default;
};

}  // namespace tess
