#pragma once

#include "ui/design/TessColor.h"

namespace tess {

// The palette of every screen. Each colour is made once, on first use.
struct TessColors {
    TessColors() = delete;

    static const TessColor& surface();
    static const TessColor& surfaceVariant();
    static const TessColor& surfaceElevated();
    static const TessColor& onSurface();
    static const TessColor& onSurfaceVar();
    static const TessColor& onSurfaceDim();
    static const TessColor& primary();
    static const TessColor& primaryLight();
    static const TessColor& primaryDim();
    static const TessColor& secondary();
    static const TessColor& border();
    static const TessColor& error();
    static const TessColor& errorDim();
    static const TessColor& success();
    static const TessColor& warning();
    static const TessColor& inputBackground();
    static const TessColor& inputBorder();
    static const TessColor& inputBorderFocus();
    static const TessColor& glow();
};

}  // namespace tess
