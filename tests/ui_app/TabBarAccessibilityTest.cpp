#include <QAccessible>
#include <QApplication>

#include <gtest/gtest.h>

#include "tests/ui_design/ToolsListening.h"

#include <vector>

#include "ui/app/TabBar.h"
#include "ui/app/TabBarItem.h"
#include "ui/design/TessColors.h"

namespace tess {
namespace {
namespace tab_bar_accessibility_test {

struct Changed {
    QObject* object;
    QAccessible::State states;
};

std::vector<Changed>& stateChanges() {
    static std::vector<Changed> heard;
    return heard;
}

void hearStates(QAccessibleEvent* event) {
    if (event->type() != QAccessible::StateChanged) return;
    stateChanges().push_back({event->object(), static_cast<QAccessibleStateChangeEvent*>(event)->changedStates()});
}

TEST(TabBarAccessibility, TheTabBarIsAListOfPageTabsNamedByTheirTitlesWhosePressTapsAsAClickDoes) {
    stateChanges().clear();
    {
        const testing::ToolsListening listening(&hearStates);
        std::vector<int> tapped;
        TabBar bar({{QStringLiteral("Home"), QStringLiteral("house.fill")}, {QStringLiteral("Vault"), QStringLiteral("lock.fill")}},
                   TessColors::primary(), [&tapped](int index) { tapped.push_back(index); });
        bar.setSelected(0);
        bar.show();
        QCoreApplication::processEvents();
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&bar);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->role(), QAccessible::PageTabList);
        ASSERT_EQ(list->childCount(), 2);
        for (int i = 0; i < 2; ++i) {
            QAccessibleInterface* tab = list->child(i);
            EXPECT_EQ(tab->object(), bar.item(i));
            EXPECT_EQ(tab->role(), QAccessible::PageTab);
            EXPECT_EQ(tab->text(QAccessible::Name), bar.item(i)->title());
            EXPECT_EQ(tab->childCount(), 0) << "its symbol is not read";
            EXPECT_TRUE(tab->state().selectable);
            EXPECT_EQ(tab->state().selected, i == 0);
        }
        list->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QApplication::processEvents();
        EXPECT_EQ(tapped, std::vector<int>{1});
        stateChanges().clear();
        bar.setSelected(1);
        EXPECT_TRUE(list->child(1)->state().selected);
        ASSERT_EQ(stateChanges().size(), 2u);
        EXPECT_TRUE(stateChanges()[0].states.selected);
        EXPECT_EQ(stateChanges()[1].object, bar.item(1));
    }
}

}  // namespace tab_bar_accessibility_test
}  // namespace
}  // namespace tess
