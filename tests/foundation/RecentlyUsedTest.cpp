#include "core/foundation/RecentlyUsed.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tess {
namespace {
namespace recently_used_test {

TEST(RecentlyUsedTest, KeepsTheLastUsedUpToItsCapacity) {
    RecentlyUsed<int, std::string> kept(3);
    std::string& one = kept.add(1, "one");
    kept.add(2, "two");
    kept.add(3, "three");
    ASSERT_NE(kept.find(1), nullptr);  // now the most recent: 2 is the one used longest ago
    kept.add(4, "four");
    EXPECT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept.find(2), nullptr);
    EXPECT_EQ(&one, kept.find(1)) << "a value stays where it is while held";
    EXPECT_EQ(*kept.find(3), "three");
    EXPECT_EQ(*kept.find(4), "four");

    int made = 0;
    const auto make = [&] {
        ++made;
        return std::string("made");
    };
    EXPECT_EQ(kept.get(4, make), "four");
    EXPECT_EQ(made, 0);
    EXPECT_EQ(kept.get(5, make), "made");
    EXPECT_EQ(made, 1);
    EXPECT_EQ(kept.find(1), nullptr) << "pushed out: 3, 4 and 5 were used since";
    kept.clear();
    EXPECT_EQ(kept.size(), 0u);
    EXPECT_EQ(kept.find(5), nullptr);
}

TEST(RecentlyUsedTest, HoldsValuesThatOnlyMove) {
    RecentlyUsed<std::string, std::unique_ptr<int>> kept(1);
    kept.add("a", std::make_unique<int>(1));
    kept.add("b", std::make_unique<int>(2));
    EXPECT_EQ(kept.find("a"), nullptr);
    ASSERT_NE(kept.find("b"), nullptr);
    EXPECT_EQ(**kept.find("b"), 2);
}

}  // namespace recently_used_test
}  // namespace
}  // namespace tess
