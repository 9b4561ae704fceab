#pragma once

namespace tess {

// The light or dark look a colour is drawn in; unspecified draws as light.
enum class InterfaceStyle { unspecified, light, dark };

}  // namespace tess
