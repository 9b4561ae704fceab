#pragma once

namespace tess {

// Strength of one haptic tap.
enum class ImpactStyle { light, medium, heavy };

}  // namespace tess
