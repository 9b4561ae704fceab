#include "ui/design/TessColors.h"

#include "core/design/HexColor.h"

namespace tess {
namespace {

TessColor pair(const char* light, const char* dark) { return DynamicColor{colorFromHex(light), colorFromHex(dark)}; }

}  // namespace

#define TESS_PALETTE_PAIR(name, light, dark)           \
    const TessColor& TessColors::name() {              \
        static const TessColor value = pair(light, dark); \
        return value;                                  \
    }

TESS_PALETTE_PAIR(surface, "#F8F8F8", "#0A0A0A")
TESS_PALETTE_PAIR(surfaceVariant, "#FFFFFF", "#141414")
TESS_PALETTE_PAIR(surfaceElevated, "#EFEFEF", "#1A1A1A")
TESS_PALETTE_PAIR(onSurface, "#111111", "#F0EEEA")
TESS_PALETTE_PAIR(onSurfaceVar, "#666666", "#7A7E84")
TESS_PALETTE_PAIR(onSurfaceDim, "#999999", "#444444")
TESS_PALETTE_PAIR(primary, "#111111", "#FFFFFF")
TESS_PALETTE_PAIR(primaryLight, "#333333", "#CCCCCC")
TESS_PALETTE_PAIR(primaryDim, "#555555", "#888888")
TESS_PALETTE_PAIR(secondary, "#666666", "#9EA3A8")
TESS_PALETTE_PAIR(border, "#DDDDDD", "#252525")
TESS_PALETTE_PAIR(error, "#D43D3D", "#FF6B6B")
TESS_PALETTE_PAIR(errorDim, "#FFEBEB", "#2A1515")
TESS_PALETTE_PAIR(inputBackground, "#F0F0F0", "#141414")
TESS_PALETTE_PAIR(inputBorder, "#DDDDDD", "#252525")
TESS_PALETTE_PAIR(inputBorderFocus, "#111111", "#FFFFFF")

#undef TESS_PALETTE_PAIR

// Plain colours: one value for both styles.
const TessColor& TessColors::success() {
    static const TessColor value = DynamicColor::single(colorFromHex("#7c9e87"));
    return value;
}

const TessColor& TessColors::warning() {
    static const TessColor value = DynamicColor::single(colorFromHex("#b8954a"));
    return value;
}

// Each member carries its own opacity.
const TessColor& TessColors::glow() {
    static const TessColor value = [] {
        SrgbColor light = colorFromHex("#111111");
        light.opacity = 0.08;
        return DynamicColor{light, SrgbColor{1, 1, 1, 0.08}};
    }();
    return value;
}

}  // namespace tess
