#pragma once

#include "core/design/InterfaceStyle.h"
#include "core/design/SrgbColor.h"

namespace tess {

// A colour pair that is resolved against the interface style each time it is drawn.
struct DynamicColor {
    SrgbColor light;
    SrgbColor dark;

    // The dark member for the dark style, the light member otherwise (unspecified included).
    SrgbColor resolve(InterfaceStyle style) const { return style == InterfaceStyle::dark ? dark : light; }

    // One value for both styles.
    static DynamicColor single(SrgbColor value) { return {value, value}; }

    bool operator==(const DynamicColor&) const = default;
};

}  // namespace tess
