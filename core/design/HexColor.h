#pragma once

#include <string_view>

#include "core/design/SrgbColor.h"

namespace tess {

// Reads a colour text such as "#F8F8F8". Never fails: anything that is not six characters
// after trimming gives opaque black.
SrgbColor colorFromHex(std::string_view text);

}  // namespace tess
