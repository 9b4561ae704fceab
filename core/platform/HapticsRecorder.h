#pragma once
#include <vector>

#include "core/platform/Haptics.h"

namespace tess {

// Keeps every tap in order, so a test can check what a screen gave.
class HapticsRecorder final : public Haptics {
public:
    void impact(ImpactStyle style) override { impacts_.push_back(style); }
    const std::vector<ImpactStyle>& impacts() const { return impacts_; }

private:
    std::vector<ImpactStyle> impacts_;
};

}  // namespace tess
