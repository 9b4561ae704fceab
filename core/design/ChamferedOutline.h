#pragma once

#include <array>

#include "core/design/PlanePoint.h"
#include "core/design/PlaneRect.h"

namespace tess {

// The six points of a rectangle whose top-left and bottom-right corners are cut at 45 degrees,
// `cornerSize` along each edge from the cut corner, in drawing order (the path closes back to
// the first point). The corner size is used as given, even past half the shorter side.
std::array<PlanePoint, 6> chamferedOutline(const PlaneRect& rect, double cornerSize);

}  // namespace tess
