#include "core/store/TextDiff.h"
#include "core/store/ValuePrinter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tess::storetest {
namespace {
namespace text_diff_test {

TEST(TextDiff, LaysOutOneFieldPerLineAndKeepsQuotedTextWhole) {
    EXPECT_EQ(layOutValue(R"(S{a: 1, b: "x, {y}", c: [1, 2], d: []})"),
              (std::vector<std::string>{"S{", "  a: 1,", "  b: \"x, {y}\",", "  c: [", "    1,", "    2", "  ],",
                                        "  d: []", "}"}));
}

TEST(TextDiff, MarksChangedLinesAndElidesFarContext) {
    const std::string expected = "S{a: 1, b: 2, c: 3, d: 4, e: 5, f: 6, g: 7, h: 8}";
    const std::string actual = "S{a: 1, b: 2, c: 3, d: 4, e: 5, f: 6, g: 7, h: 9}";
    EXPECT_EQ(diffValues(expected, actual), "  …\n    e: 5,\n    f: 6,\n    g: 7,\n-   h: 8\n+   h: 9\n  }\n");
}

TEST(ValuePrinting, RendersCommonShapes) {
    struct Opaque {};
    EXPECT_EQ(describe(std::string("a\"b")), R"("a\"b")");
    EXPECT_EQ(describe(std::optional<int>()), "nullopt");
    EXPECT_EQ(describe(std::variant<int, std::string>(std::string("x"))), "\"x\"");
    EXPECT_EQ(describe(std::vector<bool>{true, false}), "[true, false]");
    EXPECT_NE(describe(Opaque{}).find("Opaque"), std::string::npos);
}

}  // namespace text_diff_test
} // namespace
} // namespace tess::storetest
