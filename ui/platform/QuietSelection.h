#pragma once

#include <QPalette>

namespace tess {

// The selected entry of Qt's own lists (a file chooser's places, a picker's list) drawn as a quiet
// box: the palette's highlight laid thinly over the list's ground, its text the list's own. Our
// palettes highlight in the accent, which in the dark look is white: a white box glares in a dark list.
class QuietSelection {
public:
    // How much of the highlight shows through.
    static constexpr double kStrength = 0.25;

    static void apply(QPalette& palette);
};

}  // namespace tess
