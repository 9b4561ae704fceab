#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/app/CheckCreditsIntent.h"
#include "core/app/CreateTessarinIntent.h"
#include "core/app/TessarinShortcuts.h"
#include "core/links/DeepLinkParser.h"

namespace tess {
namespace {
namespace intents_test {

TEST(CheckCreditsIntent, TheSentenceAndTheValue) {
    struct Case {
        std::optional<std::int64_t> read;
        std::int64_t value;
        std::string dialog;
    };
    const Case table[] = {
        {0, 0, "You have 0 Tessarin credits."},
        {1, 1, "You have 1 Tessarin credit."},
        {2, 2, "You have 2 Tessarin credits."},
        {-1, -1, "You have -1 Tessarin credits."},
        {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max(),
         "You have 9223372036854775807 Tessarin credits."},
        {std::nullopt, 0, "You have 0 Tessarin credits."},  // the suite could not be opened
    };
    for (const Case& c : table) {
        const auto result = CheckCreditsIntent::perform([&] { return c.read; });
        EXPECT_EQ(result, (CheckCreditsIntent::Result{c.value, c.dialog}));
    }
    EXPECT_EQ(CheckCreditsIntent::kTitle, "Check Tessarin Credits");
}

TEST(CreateTessarinIntent, OpensTheComposeLinkOnce) {
    std::vector<std::string> opened;
    CreateTessarinIntent::perform([&](std::string_view url) { opened.emplace_back(url); });
    ASSERT_EQ(opened, std::vector<std::string>{"tessarin://compose"});
    EXPECT_EQ(DeepLinkParser::parse(opened.front()), TessarinDeepLink::compose());
    EXPECT_EQ(CreateTessarinIntent::kTitle, "Create a Tessarin");
    EXPECT_FALSE(CreateTessarinIntent::kOpenAppWhenRun);
}

TEST(TessarinShortcuts, CreateThenCheckCreditsWithTheirPhrases) {
    const auto shortcuts = TessarinShortcuts::appShortcuts();
    ASSERT_EQ(shortcuts.size(), 2u);
    const auto phrases = [](const AppShortcut& shortcut) {
        std::vector<std::string> texts;
        for (const auto& phrase : shortcut.phrases) texts.push_back(phrase.text(TessarinShortcuts::kApplicationName));
        return texts;
    };
    EXPECT_EQ(shortcuts[0].actionId, "create-note");
    EXPECT_EQ(shortcuts[0].intentTitle, "Create a Tessarin");
    EXPECT_EQ(phrases(shortcuts[0]), (std::vector<std::string>{"Create a Tessarin", "New Tessarin", "New note in Tessarin"}));
    EXPECT_EQ(shortcuts[0].shortTitle, "New Tessarin");
    EXPECT_EQ(shortcuts[0].systemImageName, "plus.circle.fill");
    EXPECT_EQ(shortcuts[1].actionId, "check-credits");
    EXPECT_EQ(shortcuts[1].intentTitle, "Check Tessarin Credits");
    EXPECT_EQ(phrases(shortcuts[1]),
              (std::vector<std::string>{"Check my Tessarin credits", "How many Tessarin credits do I have"}));
    EXPECT_EQ(shortcuts[1].shortTitle, "Check Credits");
    EXPECT_EQ(shortcuts[1].systemImageName, "bolt.circle.fill");
}

}  // namespace intents_test
}  // namespace
}  // namespace tess
