#include "core/notes/NoteLabels.h"

#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace tess {
namespace {
namespace note_labels_test {

constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
constexpr auto kMin = std::numeric_limits<std::int64_t>::min();

TEST(NoteLabels, ViewsLeftIsACheckedDifference) {
    struct Row {
        std::int64_t maxViews;
        std::int64_t viewCount;
        const char* text;
    };
    const std::vector<Row> rows = {
        {5, 2, "3"},
        {1, 1, "0"},
        {1, 3, "-2"},
        {kMax, 0, "9223372036854775807"},
        {kMax, -1, "\u2014"},
        {kMin, 1, "\u2014"},
        {0, kMin, "\u2014"},
        {-1, kMax, "-9223372036854775808"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.maxViews << " - " << row.viewCount);
        EXPECT_EQ(viewsLeftText(row.maxViews, row.viewCount), row.text);
    }
    EXPECT_EQ(viewsRemainingText(2, 1), "1 views remaining");
}

TEST(NoteLabels, MaxViewsAndTitle) {
    EXPECT_EQ(maxViewsText(1), "Max 1 view");
    EXPECT_EQ(maxViewsText(2), "Max 2 views");
    EXPECT_EQ(maxViewsText(0), "Max 0 views");
    EXPECT_EQ(maxViewsText(-1), "Max -1 views");

    LocalNote note{"a", "b", std::nullopt, 1, "", 0};
    EXPECT_EQ(historyTitle(note), "Untitled Note");
    note.title = "";
    EXPECT_EQ(historyTitle(note), "");
    note.title = "<b>Groceries</b>";
    EXPECT_EQ(historyTitle(note), "<b>Groceries</b>");
}

}  // namespace note_labels_test
}  // namespace
}  // namespace tess
