#include "WidgetTestSupport.h"

#include "core/store/UniqueStamp.h"
#include "ui/platform/QtAppGroupDefaults.h"
#include "widget/SuiteReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

// The app writes the suite and the widget reads it: both sides agree on the file and its format.
namespace tess::widget {
namespace {
namespace suite_contract_test {

TEST(SuiteContractTest, WhatTheAppWritesTheWidgetReads) {
    struct Case {
        std::int64_t credits;
        std::string username;
    };
    const Case cases[] = {
        {15, "alice"},
        {0, ""},
        {std::numeric_limits<std::int64_t>::max(), "Zoë, the = one; [x]"},
        {std::numeric_limits<std::int64_t>::min(), "\"quoted\" \\ name"},
        {7, "@Variant(x)"},
        {8, "@@two"},
        {9, " ; # comment-like, spaced "},
        {10, "line\none\ttab\x01" "a1\x1f" "F"},   // control characters, a hex digit after each
        {11, "\xE2\x80\xA6 \xC2\xB7 \xE2\x80\x94"},
    };
    testing::ConfigHome home;
    EXPECT_EQ(QtAppGroupDefaults::suitePath(), SuiteReader::defaultPath());
    const AppGroupDefaults app = QtAppGroupDefaults::client();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.username);
        app.write(c.credits, c.username, nextUniqueStamp());
        EXPECT_EQ(SuiteReader::read(SuiteReader::defaultPath()),
                  (SuiteValues{c.credits, QString::fromStdString(c.username)}));
    }
}

}  // namespace suite_contract_test
}  // namespace
}  // namespace tess::widget
