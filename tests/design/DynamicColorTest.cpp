#include "core/design/DynamicColor.h"

#include <gtest/gtest.h>

namespace tess {
namespace {
namespace dynamic_color_test {

TEST(DynamicColor, DarkStyleTakesTheDarkMemberEveryOtherStyleTheLight) {
    const SrgbColor light{1, 0, 0, 1};
    const SrgbColor dark{0, 0, 1, 0.5};
    const DynamicColor pair{light, dark};
    EXPECT_EQ(pair.resolve(InterfaceStyle::dark), dark);
    EXPECT_EQ(pair.resolve(InterfaceStyle::light), light);
    EXPECT_EQ(pair.resolve(InterfaceStyle::unspecified), light);
}

TEST(DynamicColor, SingleValueIsTheSameInEveryStyle) {
    const SrgbColor value{0.2, 0.4, 0.6, 1};
    const auto single = DynamicColor::single(value);
    for (auto style : {InterfaceStyle::unspecified, InterfaceStyle::light, InterfaceStyle::dark}) {
        EXPECT_EQ(single.resolve(style), value);
    }
}

}  // namespace dynamic_color_test
}  // namespace
}  // namespace tess
