// Text buttons give their focus ring room: the ring runs along the edge, the letters (descenders
// too) stay clear of it, in both looks.
#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetricsF>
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
#include "ui/design/SymbolButton.h"
#include "ui/design/SystemTextStyle.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/ToggleSwitch.h"

namespace tess {
namespace {
namespace ring_room_test {

using testing::artifactFolder;
using testing::FocusPage;
using testing::near;

// The box of the pixels that are not the ground.
QRect inkBox(const QImage& face, const QColor& ground, int tolerance = 40) {
    QRect box;
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x) {
            if (!near(face.pixelColor(x, y), ground, tolerance)) box |= QRect(x, y, 1, 1);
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

struct RingedFace {
    QColor ground;
    QColor accent;
    QImage plain;
    QImage ringed;
};

// Each case in each look: the control's face alone, then with the ring a Tab gives it (saved as
// "<picture>-<case>-<look>.png").
void forEachRingedFace(const std::vector<RoomCase>& table, const char* picture,
                       const std::function<void(const RingedFace&)>& check) {
    for (const RoomCase& test : table) {
        for (const InterfaceStyle style : {InterfaceStyle::light, InterfaceStyle::dark}) {
            const char* look = style == InterfaceStyle::dark ? "dark" : "light";
            SCOPED_TRACE(std::string(test.name) + " " + look);
            QWidget* control = test.make();
            FocusPage page(control, style);
            RingedFace face{TessColors::surface().resolve(control), TessColors::primary().resolve(control), page.controlFace(), {}};
            page.tabIntoControl();
            ASSERT_TRUE(control->hasFocus());
            face.ringed = page.controlFace();
            face.ringed.save(QDir(artifactFolder()).filePath(QStringLiteral("%1-%2-%3.png").arg(picture, test.name, look)));
            check(face);
        }
    }
}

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
    forEachRingedFace(table, "ring-room", [&](const RingedFace& face) {
        EXPECT_TRUE(near(face.ringed.pixelColor(1, face.ringed.height() / 2), face.accent)) << "the ring shows";
        // A clear line at least a pixel wide between the ring and the letters, all round.
        const QRect ink = inkBox(face.plain, face.ground);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GT(ink.left(), band) << "left";
        EXPECT_GT(ink.top(), band) << "top";
        EXPECT_LT(ink.right(), face.plain.width() - 1 - band) << "right";
        EXPECT_LT(ink.bottom(), face.plain.height() - 1 - band) << "bottom (descenders)";
        EXPECT_EQ(changedWithin(face.plain, face.ringed, ink), 0) << "the ring draws over none of the letters";
    });
}

// Icon-only buttons (a sheet's close and log switch, a copy mark, a send arrow) keep at least
// three pixels of ground between the ring's inner edge and the icon, all round, in both looks.
TEST(RingRoom, TheRingOfAnIconOnlyButtonKeepsThreePixelsFromItsIcon) {
    const auto none = [] {};
    const std::vector<RoomCase> table{
        {"close-stream", [=] { return new SymbolButton("xmark.circle", TessColors::error(), 20, none); }},
        {"switch-log", [=] { return new SymbolButton("terminal", TessColors::onSurfaceVar(), 20, none); }},
        {"copy-log", [=] { return new SymbolButton("doc.on.doc", TessColors::onSurfaceVar(), 20, none); }},
        {"copy-command",
         [=] {
             return new SymbolButton("doc.on.doc", TessColors::onSurfaceVar(),
                                     QFontMetricsF(systemFont(SystemTextStyle::caption)).height(), none);
         }},
        {"copied", [=] { return new SymbolButton("checkmark", TessColors::success(), 20, none); }},
        {"send",
         [=] {
             return new SymbolButton("arrow.up.circle.fill", TessColors::primary(),
                                     QFontMetricsF(systemFont(SystemTextStyle::title3)).height(), none);
         }},
        {"new-stream", [=] { return new SymbolButton("plus", TessColors::primary(), 20, none); }},
    };
    constexpr int kRoom = 3;
    const int band = static_cast<int>(FocusRing::kWidth);
    forEachRingedFace(table, "ring-room-icon", [&](const RingedFace& face) {
        EXPECT_TRUE(near(face.ringed.pixelColor(0, face.ringed.height() / 2), face.accent)) << "the ring runs along the edge";
        const QRect ink = inkBox(face.plain, face.ground, 16);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GE(ink.left(), band + kRoom) << "left";
        EXPECT_GE(ink.top(), band + kRoom) << "top";
        EXPECT_LE(ink.right(), face.plain.width() - 1 - band - kRoom) << "right";
        EXPECT_LE(ink.bottom(), face.plain.height() - 1 - band - kRoom) << "bottom";
    });
}

// The ring of an on/off switch runs round its track, which its knob nearly fills: just inside the
// ring, where the knob meets it, a line that is clearly not the ring keeps the two apart, whether
// the switch is off (a white knob, and in the dark look a white ring) or on.
TEST(RingRoom, TheRingOfASwitchStandsApartFromItsKnob) {
    for (const bool on : {false, true}) {
        for (const InterfaceStyle style : {InterfaceStyle::light, InterfaceStyle::dark}) {
            const char* look = style == InterfaceStyle::dark ? "dark" : "light";
            const char* state = on ? "on" : "off";
            SCOPED_TRACE(std::string(state) + " " + look);
            auto* toggle = new ToggleSwitch("Remember me", TessFont::caption(), TessColors::onSurfaceVar(),
                                            TessColors::primary(), [](bool) {});
            toggle->setOn(on);
            FocusPage page(toggle, style);
            const QColor accent = TessColors::primary().resolve(toggle);
            page.tabIntoControl();
            ASSERT_TRUE(toggle->hasFocus());
            const QImage face = page.controlFace();
            face.save(QDir(artifactFolder()).filePath(QStringLiteral("ring-room-switch-%1-%2.png").arg(state, look)));
            const QSize track = ToggleSwitch::kTrackSize;
            const int left = face.width() - track.width();
            const int top = (face.height() - track.height()) / 2;
            const int knobMiddle = on ? face.width() - track.height() / 2 : left + track.height() / 2;
            const int band = static_cast<int>(FocusRing::kWidth);
            struct Edge {
                const char* name;
                QPoint ring;
                QPoint inside;
            };
            // Where the knob comes nearest the ring: its leading or trailing edge, and its top.
            const int middle = top + track.height() / 2;
            const Edge edges[] = {
                {"side", on ? QPoint(face.width() - 1, middle) : QPoint(left, middle),
                 on ? QPoint(face.width() - 1 - band, middle) : QPoint(left + band, middle)},
                {"top", QPoint(knobMiddle, top), QPoint(knobMiddle, top + band)},
            };
            for (const Edge& edge : edges) {
                SCOPED_TRACE(edge.name);
                EXPECT_TRUE(near(face.pixelColor(edge.ring), accent)) << "the ring: " << face.pixelColor(edge.ring).name().toStdString();
                EXPECT_FALSE(near(face.pixelColor(edge.inside), accent, 60))
                    << "just inside the ring: " << face.pixelColor(edge.inside).name().toStdString();
            }
        }
    }
}

}  // namespace ring_room_test
}  // namespace
}  // namespace tess
