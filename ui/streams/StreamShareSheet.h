#pragma once

#include "ui/notes/ShareSheet.h"

namespace tess {

// A stream's link goes to the same share dialog as a note's.
using StreamShareSheet = ShareSheet;

}  // namespace tess
