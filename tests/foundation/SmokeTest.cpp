#include "core/foundation/StrictJson.h"

#include <gtest/gtest.h>

TEST(StrictJsonSmoke, ReadsRequiredKeys) {
    const auto json = tess::parseJson(R"({"a":"x","n":3})");
    tess::JsonReader r(json);
    EXPECT_EQ(r.string("a"), "x");
    EXPECT_EQ(r.integer("n"), 3);
}
