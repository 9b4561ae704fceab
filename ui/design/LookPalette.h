#pragma once

#include <QPalette>

#include "core/design/InterfaceStyle.h"

namespace tess {

// Qt's palette roles taken from the screens' colours in one look, for Qt's own widgets (dialogs,
// line edits, push buttons) that otherwise draw in the desktop's palette.
QPalette lookPalette(InterfaceStyle style);

}  // namespace tess
