#pragma once

#include <QPalette>

#include "core/design/InterfaceStyle.h"

namespace tess {

// The palette colours as the QPalette of a look, for what Qt draws itself (message boxes, menus,
// push buttons, the ground of a window): window and text in the screen's colours, fields and menus
// on the card fill, the accent as the highlight.
struct TessPalette {
    TessPalette() = delete;

    static QPalette of(InterfaceStyle style);
};

}  // namespace tess
