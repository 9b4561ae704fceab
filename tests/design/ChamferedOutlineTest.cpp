#include "core/design/ChamferedOutline.h"

#include <gtest/gtest.h>

namespace tess {
namespace {
namespace chamfered_outline_test {

using Outline = std::array<PlanePoint, 6>;

TEST(ChamferedOutline, CutsTopLeftAndBottomRightCorners) {
    struct Case {
        PlaneRect rect;
        double corner;
        Outline expected;
    };
    const Case cases[] = {
        // 100 by 52 with 12: top-left cut (0,12)-(12,0), bottom-right cut (100,40)-(88,52).
        {{0, 0, 100, 52}, 12, {{{0, 12}, {12, 0}, {100, 0}, {100, 40}, {88, 52}, {0, 52}}}},
        // Zero corner: the plain rectangle (corners repeated).
        {{0, 0, 100, 52}, 0, {{{0, 0}, {0, 0}, {100, 0}, {100, 52}, {100, 52}, {0, 52}}}},
        // Offset rectangle: the cut is measured from its own corners.
        {{10, 20, 60, 40}, 8, {{{10, 28}, {18, 20}, {60, 20}, {60, 32}, {52, 40}, {10, 40}}}},
        // Corner larger than half the shorter side is used unchanged; the cuts cross the far edges.
        {{0, 0, 40, 20}, 30, {{{0, 30}, {30, 0}, {40, 0}, {40, -10}, {10, 20}, {0, 20}}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chamferedOutline(c.rect, c.corner), c.expected) << "corner " << c.corner;
    }
}

}  // namespace chamfered_outline_test
}  // namespace
}  // namespace tess
