#include "ui/app/HelpGuideView.h"

#include <gtest/gtest.h>

#include "tests/ui_notes/QtTestApp.h"
#include "tests/ui_notes/ScreenPump.h"
#include "ui/app/HelpSection.h"
#include "ui/design/SystemSymbol.h"

namespace tess {
namespace {
namespace help_guide_view_test {

TEST(HelpGuideView, FiveCardsInOrderWithTheirItems) {
    HelpGuideView view;
    view.resize(390, 1400);
    testing::showScreen(view);
    EXPECT_EQ(HelpGuideView::navigationTitle(), "Help Guide");

    struct Card {
        QString icon;
        QString title;
        qsizetype items;
    };
    const Card expected[] = {
        {"lock.fill", "Encrypted Notes", 3},        {"dot.radiowaves.left.and.right", "Tess Streams", 3},
        {"lock.doc", "Vault & Credits", 4},         {"shield.checkered", "Security", 3},
        {"person.3.fill", "Teams", 3},
    };
    ASSERT_EQ(view.sections().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const HelpSection& section = *view.sections()[i];
        EXPECT_EQ(section.icon(), expected[i].icon);
        EXPECT_TRUE(SystemSymbol::exists(section.icon())) << section.icon().toStdString();
        EXPECT_EQ(section.title(), expected[i].title);
        EXPECT_EQ(section.items().size(), expected[i].items);
    }
    EXPECT_EQ(view.sections()[0]->items()[1],
              QString::fromUtf8("The encryption key is embedded in the URL fragment \u2014 the server never sees it."));
    EXPECT_EQ(view.sections()[2]->items()[3], "Buy more credits via in-app purchase or upgrade to a subscription.");
    testing::saveLightAndDarkPngs(view, "help-guide", "help-guide-dark");
}

}  // namespace help_guide_view_test
}  // namespace
}  // namespace tess
