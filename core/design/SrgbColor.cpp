#include "core/design/SrgbColor.h"

namespace tess {

std::ostream& operator<<(std::ostream& out, const SrgbColor& color) {
    return out << "rgba(" << color.red * 255 << ", " << color.green * 255 << ", " << color.blue * 255 << ", "
               << color.opacity << ')';
}

}  // namespace tess
