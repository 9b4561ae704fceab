#pragma once
#include "core/platform/ImpactStyle.h"

namespace tess {

// Haptic feedback. Desktops have none; tests record the taps.
class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void impact(ImpactStyle style) = 0;
};

}  // namespace tess
