#include "widget/WidgetOptions.h"

#include <gtest/gtest.h>

#include <variant>

namespace tess::widget {
namespace {
namespace widget_options_test {

TEST(WidgetOptionsTest, EachKindComesOnlyInItsFamilies) {
    struct Case {
        QStringList arguments;
        const char* kind;  // null: a usage error
        WidgetFamily family;
    };
    const Case cases[] = {
        {{"--kind=CreditWidget", "--family=systemSmall"}, "CreditWidget", WidgetFamily::systemSmall},
        {{"--family=systemMedium", "--kind=CreditWidget"}, "CreditWidget", WidgetFamily::systemMedium},
        {{"--kind=QuickCreateWidget", "--family=systemMedium"}, "QuickCreateWidget", WidgetFamily::systemMedium},
        {{"--kind=QuickCreateWidget", "--family=systemSmall"}, nullptr, {}},
        {{"--kind=CreditWidget"}, nullptr, {}},
        {{"--family=systemSmall"}, nullptr, {}},
        {{}, nullptr, {}},
        {{"--kind=creditwidget", "--family=systemSmall"}, nullptr, {}},
        {{"--kind=CreditWidget", "--family=systemLarge"}, nullptr, {}},
        {{"--kind=CreditWidget", "--family=systemSmall", "--kind=QuickCreateWidget"}, nullptr, {}},
        {{"--kind=CreditWidget", "--family=systemSmall", "extra"}, nullptr, {}},
        {{"--list", "--kind=CreditWidget"}, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const WidgetCommand command = parseWidgetArguments(c.arguments);
        if (!c.kind) {
            EXPECT_TRUE(std::holds_alternative<UsageError>(command));
            continue;
        }
        const auto* show = std::get_if<ShowRequest>(&command);
        ASSERT_NE(show, nullptr);
        EXPECT_EQ(show->kind.kind, QString::fromLatin1(c.kind));
        EXPECT_EQ(show->family, c.family);
    }
}

TEST(WidgetOptionsTest, TheGalleryListsBothKindsInTheBundlesOrder) {
    EXPECT_TRUE(std::holds_alternative<ListRequest>(parseWidgetArguments({"--list"})));
    EXPECT_EQ(galleryText(),
              QStringLiteral("CreditWidget\tTessarin Credits\tShows your current credit balance.\tsystemSmall,systemMedium\n"
                             "QuickCreateWidget\tQuick Create\tCreate a new Tessarin directly from your home screen.\t"
                             "systemMedium\n"));
}

TEST(WidgetOptionsTest, MediumIsTwiceAsWideAsSmall) {
    const QSize small = familySize(WidgetFamily::systemSmall);
    const QSize medium = familySize(WidgetFamily::systemMedium);
    EXPECT_EQ(medium.width(), 2 * small.width());
    EXPECT_EQ(medium.height(), small.height());
}

}  // namespace widget_options_test
}  // namespace
}  // namespace tess::widget
