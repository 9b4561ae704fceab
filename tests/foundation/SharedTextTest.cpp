#include "core/foundation/SharedText.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace tess {
namespace {
namespace shared_text_test {

TEST(SharedTextTest, CopiesShareOneTextAndCompareByIt) {
    const SharedText text(std::string(1 << 20, 'k'));
    const SharedText copy = text;
    EXPECT_EQ(&copy.str(), &text.str()) << "a copy reads the same characters";
    EXPECT_EQ(copy, text);
    EXPECT_EQ(text, SharedText(std::string(1 << 20, 'k'))) << "equal texts made apart are equal";
    EXPECT_FALSE(text == SharedText(std::string(1 << 20, 'j')));

    EXPECT_TRUE(SharedText().empty());
    EXPECT_EQ(SharedText(), SharedText(""));
    EXPECT_EQ(SharedText("pw").str(), "pw");
    std::ostringstream printed;
    printed << SharedText("say \"hi\"");
    EXPECT_EQ(printed.str(), R"("say \"hi\"")");
}

}  // namespace shared_text_test
}  // namespace
}  // namespace tess
