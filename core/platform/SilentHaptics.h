#pragma once
#include "core/platform/Haptics.h"

namespace tess {

// The desktop's haptics: there is no actuator, so a tap does nothing.
class SilentHaptics final : public Haptics {
public:
    void impact(ImpactStyle) override {}
};

}  // namespace tess
