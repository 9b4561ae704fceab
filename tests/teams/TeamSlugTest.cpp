#include "core/teams/TeamSlug.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tess {
namespace {
namespace team_slug_test {

TEST(TeamSlug, DerivesTheSlugFromTheName) {
    struct Row {
        std::string name;
        std::string slug;
    };
    const std::vector<Row> rows{
        {"My Team", "my-team"},
        {"R&D Lab 2", "rd-lab-2"},
        {"\u00C9quipe \u00C9t\u00E9", "\u00E9quipe-\u00E9t\u00E9"},                       // precomposed stays so
        {"E\u0301quipe E\u0301te\u0301", "e\u0301quipe-e\u0301te\u0301"},                 // decomposed stays so
        {" Ops ", "-ops-"},
        {"   ", "---"},
        {"!!!", ""},
        {"", ""},
        {"a\tb", "ab"},
        {"a\u00A0b", "ab"},
        {"a\nb", "ab"},
        {"snake_case", "snakecase"},
        {"a--b", "a--b"},
        {"Team \U0001F680", "team-"},
        {"\u00BD", "\u00BD"},                                                             // numeric type numeric
        {"\u0663", "\u0663"},                                                             // Arabic-Indic three
        {"\u039F\u0394\u039F\u03A3", "\u03BF\u03B4\u03BF\u03C2"},                         // final sigma
        {"\u0130", "i\u0307"},                                                            // one cluster, kept
        {"-\u0301x", "x"},                                                                // "-" with a mark is not "-"
        {"STRASSE \u1E9E", "strasse-\u00DF"},
        {"\xFF" "ab", "ab"},                                                              // invalid bytes dropped
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TeamSlug::derive(row.name), row.slug);
    }
}

}  // namespace team_slug_test
}  // namespace
}  // namespace tess
