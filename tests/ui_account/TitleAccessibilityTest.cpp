#include <QAccessible>
#include <QApplication>

#include <gtest/gtest.h>

#include "tests/ui_design/ToolsListening.h"

#include <algorithm>
#include <vector>

#include "ui/auth/ShimmerTitle.h"
#include "ui/design/TessFont.h"

namespace tess {
namespace {
namespace title_accessibility_test {

std::vector<QObject*>& titleEvents() {
    static std::vector<QObject*> heard;
    return heard;
}

void hearTitle(QAccessibleEvent* event) { titleEvents().push_back(event->object()); }

TEST(TitleAccessibility, TheShimmeringTitleIsStaticTextAndItsFramesAreNotAnnounced) {
    titleEvents().clear();
    {
        const testing::ToolsListening listening(&hearTitle);
        ShimmerTitle title(QStringLiteral("Tessarin"), TessFont::display(40, QFont::Bold));
        title.show();
        QCoreApplication::processEvents();
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&title);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->role(), QAccessible::StaticText);
        EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("Tessarin"));
        titleEvents().clear();
        for (int frame = 0; frame <= 20; ++frame) {
            title.setPhase(-0.6 + frame * 0.1);
            title.repaint();
        }
        EXPECT_EQ(std::count(titleEvents().begin(), titleEvents().end(), &title), 0);
    }
}

}  // namespace title_accessibility_test
}  // namespace
}  // namespace tess
