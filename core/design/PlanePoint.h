#pragma once

#include <ostream>

namespace tess {

// A point in a drawing plane whose y axis grows downwards.
struct PlanePoint {
    double x = 0;
    double y = 0;

    bool operator==(const PlanePoint&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const PlanePoint& p) {
    return out << '(' << p.x << ", " << p.y << ')';
}

}  // namespace tess
