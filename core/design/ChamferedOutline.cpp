#include "core/design/ChamferedOutline.h"

namespace tess {

std::array<PlanePoint, 6> chamferedOutline(const PlaneRect& r, double c) {
    return {{
        {r.minX, r.minY + c},
        {r.minX + c, r.minY},
        {r.maxX, r.minY},
        {r.maxX, r.maxY - c},
        {r.maxX - c, r.maxY},
        {r.minX, r.maxY},
    }};
}

}  // namespace tess
