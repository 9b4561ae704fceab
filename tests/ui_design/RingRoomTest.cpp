// Text buttons give their focus ring room: the ring runs along the edge, the letters (descenders
// too) stay clear of it, in both looks.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "FocusPage.h"
#include "UiTestSupport.h"
#include "ui/design/BarTextButton.h"
#include "ui/design/FocusRing.h"
#include "ui/design/LinkButton.h"
#include "ui/design/SystemTextStyle.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"

namespace tess {
namespace {
namespace ring_room_test {

using testing::artifactFolder;
using testing::FocusPage;
using testing::near;

// The box of the pixels that are not the ground.
QRect inkBox(const QImage& face, const QColor& ground) {
    QRect box;
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x) {
            if (!near(face.pixelColor(x, y), ground, 40)) box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Pixels the ring changed within `area`.
int changedWithin(const QImage& plain, const QImage& ringed, const QRect& area) {
    int changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) changed += plain.pixel(x, y) != ringed.pixel(x, y);
    }
    return changed;
}

struct RoomCase {
    const char* name;
    std::function<QWidget*()> make;
};

TEST(RingRoom, TheRingOfATextButtonTouchesNoLetterInEitherLook) {
    const auto none = [] {};
    const std::vector<RoomCase> table{
        {"bar-cancel", [=] { return new BarTextButton("Cancel", systemFont(SystemTextStyle::body), TessColors::onSurfaceVar(), none); }},
        {"bar-done", [=] { return new BarTextButton("Done", TessFont::body(), TessColors::onSurfaceVar(), none); }},
        {"bar-clear-all-streams", [=] { return new BarTextButton("Clear All", TessFont::codeSmall(), TessColors::error(), none); }},
        {"bar-clear-all-history", [=] { return new BarTextButton("Clear All", TessFont::caption(), TessColors::error(), none); }},
        {"link-register",
         [=] {
             return new LinkButton({{"No account?", TessColors::onSurfaceVar()}, {"Register", TessColors::primary()}},
                                   TessFont::caption(), none);
         }},
        {"link-sign-in",
         [=] {
             return new LinkButton({{"Have an account?", TessColors::onSurfaceVar()}, {"Sign In", TessColors::primary()}},
                                   TessFont::caption(), none);
         }},
        {"link-restore", [=] { return new LinkButton({{"Restore Purchases", TessColors::onSurfaceVar()}}, TessFont::codeSmall(), none); }},
    };
    const int band = static_cast<int>(FocusRing::kWidth);
    for (const RoomCase& test : table) {
        for (const InterfaceStyle style : {InterfaceStyle::light, InterfaceStyle::dark}) {
            const char* look = style == InterfaceStyle::dark ? "dark" : "light";
            SCOPED_TRACE(std::string(test.name) + " " + look);
            QWidget* control = test.make();
            FocusPage page(control, style);
            const QColor ground = TessColors::surface().resolve(control);
            const QColor accent = TessColors::primary().resolve(control);
            const QImage plain = page.controlFace();
            page.tabIntoControl();
            ASSERT_TRUE(control->hasFocus());
            const QImage ringed = page.controlFace();
            ringed.save(QDir(artifactFolder()).filePath(QStringLiteral("ring-room-%1-%2.png").arg(test.name, look)));

            EXPECT_TRUE(near(ringed.pixelColor(1, ringed.height() / 2), accent)) << "the ring shows";
            // A clear line at least a pixel wide between the ring and the letters, all round.
            const QRect ink = inkBox(plain, ground);
            ASSERT_FALSE(ink.isEmpty());
            EXPECT_GT(ink.left(), band) << "left";
            EXPECT_GT(ink.top(), band) << "top";
            EXPECT_LT(ink.right(), plain.width() - 1 - band) << "right";
            EXPECT_LT(ink.bottom(), plain.height() - 1 - band) << "bottom (descenders)";
            EXPECT_EQ(changedWithin(plain, ringed, ink), 0) << "the ring draws over none of the letters";
        }
    }
}

}  // namespace ring_room_test
}  // namespace
}  // namespace tess
