#include <gtest/gtest.h>

#include <QApplication>
#include <QAccessible>
#include <QComboBox>
#include <QKeyEvent>
#include <QDialog>
#include <QDir>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStringListModel>
#include <QStyleOptionViewItem>
#include <QAbstractItemView>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "AccessibleEvents.h"
#include "FocusPage.h"
#include "UiTestSupport.h"
#include "ui/design/BarTextButton.h"
#include "ui/design/ConfirmationDialog.h"
#include "ui/design/KeyboardIntent.h"
#include "ui/design/LinkCopyRow.h"
#include "ui/design/MenuFaceButton.h"
#include "ui/design/RowGround.h"
#include "ui/design/RowListView.h"
#include "ui/design/SegmentedControl.h"
#include "ui/design/SymbolButton.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/TessSecondaryButton.h"
#include "ui/design/ToggleSwitch.h"

namespace tess {
namespace {
namespace focus_ring_test {

using testing::artifactFolder;
using testing::FocusPage;
using testing::near;
using testing::pressKey;

std::string describe(const QColor& colour) { return colour.name().toStdString(); }

struct Case {
    const char* name;
    std::function<QWidget*()> make;
    // A point on the ring's path (its left edge, half-way down), in the control's own coordinates.
    std::function<QPoint(const QWidget&)> ringPoint;
    // The face there is the accent colour: the ring shows by the ground-coloured line inside it.
    bool accentFace = false;
    // Inwards from the ring point, across the edge.
    QPoint inward{1, 0};
    // A click opens a list over it instead (a combo box): the click is not compared.
    bool clickOpensList = false;
};

QPoint leftMiddle(const QWidget& control) { return {1, control.height() / 2}; }

std::vector<Case> cases() {
    const auto none = [] {};
    return {
        {"tess-button", [=] { return new TessButton("Create note", false, false, none); }, leftMiddle, true},
        {"tess-secondary-button", [=] { return new TessSecondaryButton("Copy link", none); }, leftMiddle},
        {"bar-text-button", [=] { return new BarTextButton("Cancel", TessFont::label(), TessColors::primary(), none); },
         leftMiddle},
        {"symbol-button", [=] { return new SymbolButton("doc.on.doc", TessColors::onSurface(), 24, none); },
         leftMiddle},
        {"menu-face-button", [=] { return new MenuFaceButton("24 hours", none); }, leftMiddle},
        {"link-copy-row",
         [=] {
             auto* row = new LinkCopyRow("https://example.invalid/n/abc#key", none);
             row->setFixedWidth(300);
             return row;
         },
         leftMiddle},
        {"toggle-switch-off",
         [] { return new ToggleSwitch("Remember me", TessFont::caption(), TessColors::onSurfaceVar(),
                                      TessColors::primary(), [](bool) {}); },
         [](const QWidget& control) {
             return QPoint(control.width() - ToggleSwitch::kTrackSize.width() + 1, control.height() / 2);
         }},
        {"toggle-switch-on",
         [] {
             auto* toggle = new ToggleSwitch("Remember me", TessFont::caption(), TessColors::onSurfaceVar(),
                                             TessColors::primary(), [](bool) {});
             toggle->setOn(true);
             return toggle;
         },
         // The track's straight top edge, between its round end and the knob.
         [](const QWidget& control) {
             const int trackTop = (control.height() - ToggleSwitch::kTrackSize.height()) / 2;
             return QPoint(control.width() - ToggleSwitch::kTrackSize.width() + 18, trackTop + 1);
         },
         true, QPoint(0, 1)},
        {"segmented-track",
         [] {
             auto* control = new SegmentedControl("Expiry", {"1h", "24h", "7d"}, 1, [](int) {});
             control->setFixedWidth(240);
             return control;
         },
         leftMiddle},
        {"segmented-pills",
         [] {
             return new SegmentedControl("Kind", {"Text", "File"}, 0, [](int) {}, nullptr,
                                         SegmentedControl::Style::pills);
         },
         leftMiddle, true},
        // Qt's own controls (a message box's buttons, a picker) draw the same ring.
        {"push-button", [] { return new QPushButton("Cancel"); }, leftMiddle},
        {"combo-box",
         [] {
             auto* combo = new QComboBox;
             combo->addItems({"Member", "Admin"});
             return combo;
         },
         leftMiddle, false, QPoint(1, 0), true},
    };
}

TEST(FocusRing, TabShowsTheAccentRingAlongTheControlAndAClickDoesNot) {
    for (const Case& test : cases()) {
        for (const InterfaceStyle style : {InterfaceStyle::light, InterfaceStyle::dark}) {
            const char* look = style == InterfaceStyle::dark ? "dark" : "light";
            SCOPED_TRACE(std::string(test.name) + " " + look);
            QWidget* control = test.make();
            FocusPage page(control, style);
            const QColor accent = TessColors::primary().resolve(control);
            const QColor ground = TessColors::surface().resolve(control);
            const QPoint ring = test.ringPoint(*control);
            // Just inside the ring: the ring covers the first two pixels, the line the next two.
            const QPoint gap = ring + test.inward * 2;

            ASSERT_FALSE(control->hasFocus());
            const QImage plain = page.controlFace();

            page.tabIntoControl();
            ASSERT_TRUE(control->hasFocus());
            const QImage keyboard = page.controlFace();
            keyboard.save(QDir(artifactFolder()).filePath(QStringLiteral("focus-%1-%2.png").arg(test.name, look)));
            EXPECT_TRUE(near(keyboard.pixelColor(ring), accent))
                << "ring " << describe(keyboard.pixelColor(ring)) << " accent " << describe(accent);
            if (test.accentFace) {
                EXPECT_TRUE(near(keyboard.pixelColor(gap), ground)) << describe(keyboard.pixelColor(gap));
                EXPECT_FALSE(near(plain.pixelColor(gap), ground, 24)) << describe(plain.pixelColor(gap));
            } else {
                // Without focus the accent is not there: the ring made it.
                EXPECT_FALSE(near(plain.pixelColor(ring), accent, 24)) << describe(plain.pixelColor(ring));
            }
            // The mark draws over the face; the control keeps its place and size.
            EXPECT_EQ(keyboard.size(), plain.size());

            page.restFocus();
            if (test.clickOpensList) continue;
            page.clickControl();
            // Our controls leave the focus where typing goes on; Qt's take it, without a ring.
            const bool takesClicks = (control->focusPolicy() & Qt::ClickFocus) != 0;
            EXPECT_EQ(control->hasFocus(), takesClicks);
            EXPECT_EQ(page.field()->hasFocus(), !takesClicks);
            EXPECT_TRUE(page.controlFace() == plain) << "a click leaves the control as it was";

            page.restFocus();
            EXPECT_TRUE(page.controlFace() == plain) << "the ring goes with the focus";
        }
    }
}

// A list's focused row: the ring along the row once the keyboard reached the list, not after a click;
// keys that walk the rows of a clicked list bring it.
TEST(FocusRing, AListRingsItsFocusedRowForTheKeyboardOnly) {
    constexpr int kRowHeight = 44;
    constexpr int kMargin = 8;
    QStringListModel model(QStringList{"alpha", "beta", "gamma"});
    for (const InterfaceStyle style : {InterfaceStyle::light, InterfaceStyle::dark}) {
        const char* look = style == InterfaceStyle::dark ? "dark" : "light";
        SCOPED_TRACE(look);
        auto* list = new RowListView;
        list->setModel(&model, kRowHeight, [&model](QPainter& painter, const QStyleOptionViewItem& option, int row) {
            paintRowGround(painter, option);
            painter.drawText(option.rect, Qt::AlignCenter, model.data(model.index(row)).toString());
        });
        list->setVerticalMargins(kMargin);
        list->setBackground(TessColors::surface());
        list->setFixedSize(240, 3 * kRowHeight + 2 * kMargin);
        FocusPage page(list, style);
        const QColor accent = TessColors::primary().resolve(list);
        const auto ringOfRow = [&](int row) { return QPoint(1, kMargin + row * kRowHeight + kRowHeight / 2); };
        const QImage plain = page.controlFace();

        page.tabIntoControl();
        ASSERT_TRUE(list->hasFocus());
        QImage face = page.controlFace();
        face.save(QDir(artifactFolder()).filePath(QStringLiteral("focus-row-list-%1.png").arg(look)));
        EXPECT_TRUE(near(face.pixelColor(ringOfRow(0)), accent)) << describe(face.pixelColor(ringOfRow(0)));
        EXPECT_FALSE(near(face.pixelColor(ringOfRow(1)), accent, 24));
        EXPECT_FALSE(near(plain.pixelColor(ringOfRow(0)), accent, 24));

        page.restFocus();
        // A click on the middle row: the list takes the focus by its policy, the rows get the click.
        list->setFocus(Qt::MouseFocusReason);
        testing::click(*list->viewport());
        ASSERT_TRUE(list->hasFocus());
        EXPECT_EQ(list->currentRow(), 1);
        EXPECT_TRUE(page.controlFace() == plain) << "a clicked row is drawn as it was";

        pressKey(list, Qt::Key_Down);
        face = page.controlFace();
        EXPECT_EQ(list->currentRow(), 2);
        EXPECT_TRUE(near(face.pixelColor(ringOfRow(2)), accent)) << describe(face.pixelColor(ringOfRow(2)));
    }
}

TEST(FocusRing, ARingFromTheKeyboardOutlivesAWindowSwitch) {
    auto* button = new TessSecondaryButton("Copy link", [] {});
    FocusPage page(button, InterfaceStyle::light);
    page.tabIntoControl();
    ASSERT_TRUE(button->showsFocusRing());

    // The window handing the focus back (after another window, or a menu) keeps how it came.
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(button, &out);
    QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(button, &in);
    EXPECT_TRUE(button->showsFocusRing());

    page.restFocus();
    button->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(button->showsFocusRing());
    // A reason alone is no key: after a click, focus set with a Backtab reason shows no ring.
    testing::click(page, QPoint(page.width() - 4, page.height() - 4));
    page.restFocus();
    button->setFocus(Qt::BacktabFocusReason);
    EXPECT_FALSE(button->showsFocusRing());
    page.tabIntoControl();
    EXPECT_TRUE(button->showsFocusRing());
    // The window lost while the ring showed, then the focus moved on and came back by a window: no ring.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(button, &away);
    page.restFocus();
    button->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_FALSE(button->showsFocusRing());
}

// Qt hands the focus on (with a Tab reason) when the focused control is hidden or disabled, also
// while a key such as Space or Return that ran the control is delivered. Focus so moved is the
// keyboard's where a key was the user's last hand: the next control rings, and Space and Return run
// it. After a click it shows no ring, and they run nothing there until Tab brings the ring.
TEST(FocusRing, FocusQtMovesOnFromAHiddenOrDisabledControlRingsOnlyAfterAKey) {
    struct Move {
        const char* name;
        bool clickFirst;
        std::function<void(TapTarget& first)> away;
    };
    const auto hide = [](TapTarget& first) { first.hide(); };
    const auto disable = [](TapTarget& first) { first.setEnabled(false); };
    const std::vector<Move> table{
        {"hidden by its own action on Space", false, [](TapTarget& first) { pressKey(&first, Qt::Key_Space); }},
        {"hidden by its own action on Return", false, [](TapTarget& first) { pressKey(&first, Qt::Key_Return); }},
        {"hidden later", false, hide},
        {"disabled later", false, disable},
        {"hidden after a click", true, hide},
        {"disabled after a click", true, disable},
    };
    for (const Move& move : table) {
        for (const InterfaceStyle style : {InterfaceStyle::light, InterfaceStyle::dark}) {
            SCOPED_TRACE(std::string(move.name) + (style == InterfaceStyle::dark ? " dark" : " light"));
            int nextTaps = 0;
            auto* pair = new QWidget;
            auto* row = new QHBoxLayout(pair);
            auto* first = new TessSecondaryButton("Send", [] {});
            first->setAction([first] { first->hide(); });
            auto* next = new TessSecondaryButton("Done", [&nextTaps] { ++nextTaps; });
            row->addWidget(first);
            row->addWidget(next);
            FocusPage page(pair, style);
            const QColor accent = TessColors::primary().resolve(next);
            page.tabIntoControl();
            ASSERT_TRUE(first->showsFocusRing());
            if (move.clickFirst) testing::click(page, QPoint(page.width() - 4, page.height() - 4));

            move.away(*first);
            QApplication::processEvents();
            ASSERT_TRUE(next->hasFocus()) << "Qt hands the focus on";
            const bool rings = !move.clickFirst;
            EXPECT_EQ(next->showsFocusRing(), rings);
            const QImage face = next->grab().toImage();
            EXPECT_EQ(near(face.pixelColor(leftMiddle(*next)), accent, 24), rings) << "the ring drawn, or not";
            pressKey(next, Qt::Key_Space);
            pressKey(next, Qt::Key_Return);
            EXPECT_EQ(nextTaps, rings ? 2 : 0);
            nextTaps = 0;

            // Tab from there is the user's own: the ring comes, and Space runs the control.
            pressKey(next, Qt::Key_Tab);   // round to the field
            ASSERT_TRUE(page.field()->hasFocus());
            pressKey(page.field(), Qt::Key_Tab);
            ASSERT_TRUE(next->hasFocus());
            EXPECT_TRUE(next->showsFocusRing());
            pressKey(next, Qt::Key_Space);
            EXPECT_EQ(nextTaps, 1);
        }
    }
}

TEST(FocusRing, SpaceActivatesTheFocusedControl) {
    int taps = 0;
    std::vector<bool> switched;
    int chosen = -1;
    struct Activation {
        const char* name;
        std::function<QWidget*()> make;
        std::function<bool()> ran;
    };
    const std::vector<Activation> table{
        {"tess-button", [&] { return new TessButton("Sign In", false, false, [&] { ++taps; }); },
         [&] { return taps == 1; }},
        {"tess-secondary-button", [&] { return new TessSecondaryButton("Done", [&] { ++taps; }); },
         [&] { return taps == 1; }},
        {"bar-text-button", [&] { return new BarTextButton("Cancel", TessFont::label(), TessColors::primary(), [&] { ++taps; }); },
         [&] { return taps == 1; }},
        {"symbol-button", [&] { return new SymbolButton("xmark", TessColors::onSurface(), 20, [&] { ++taps; }); },
         [&] { return taps == 1; }},
        {"menu-face-button", [&] { return new MenuFaceButton("24 hours", [&] { ++taps; }); },
         [&] { return taps == 1; }},
        {"link-copy-row", [&] { return new LinkCopyRow("https://example.invalid/n/abc", [&] { ++taps; }); },
         [&] { return taps == 1; }},
        {"toggle-switch",
         [&] {
             return new ToggleSwitch("Remember me", TessFont::caption(), TessColors::onSurfaceVar(),
                                     TessColors::primary(), [&](bool on) { switched.push_back(on); });
         },
         [&] { return switched == std::vector<bool>{true}; }},
    };
    for (const Activation& test : table) {
        SCOPED_TRACE(test.name);
        taps = 0;
        switched.clear();
        QWidget* control = test.make();
        FocusPage page(control, InterfaceStyle::light);
        page.tabIntoControl();
        ASSERT_TRUE(control->hasFocus());
        pressKey(control, Qt::Key_Space);
        EXPECT_TRUE(test.ran());
    }
    // The arrow keys move the choice of a focused segmented control.
    auto* segments = new SegmentedControl("Expiry", {"1h", "24h"}, 0, [&](int index) { chosen = index; });
    FocusPage page(segments, InterfaceStyle::light);
    page.tabIntoControl();
    pressKey(segments, Qt::Key_Right);
    EXPECT_EQ(chosen, 1);
}

// What the window shows of `control` now: its screen's picture, not the control painted anew.
QImage shownFace(QWidget& control) {
    QApplication::processEvents();
    const QPoint at = control.mapTo(control.window(), QPoint(0, 0));
    return control.screen()->grabWindow(control.window()->winId(), at.x(), at.y(), control.width(), control.height()).toImage();
}

// A press of the mouse anywhere ends the keyboard's claim on the focused control, ours or Qt's:
// the ring goes at once, until a key moves the focus there again; the focus stays (a reader hears
// it there), and Space runs nothing where no ring shows.
TEST(FocusRing, AClickAnywhereEndsTheKeyboardsClaimUntilAKeyMovesTheFocus) {
    int runs = 0;
    const auto count = [&runs] { ++runs; };
    struct Claim {
        const char* name;
        std::function<QWidget*()> make;
    };
    const std::vector<Claim> table{
        {"tess-button", [&] { return new TessButton("Sign In", false, false, count); }},
        {"bar-text-button", [&] { return new BarTextButton("Done", TessFont::label(), TessColors::primary(), count); }},
        {"symbol-button", [&] { return new SymbolButton("xmark.circle", TessColors::onSurface(), 20, count); }},
        {"toggle-switch",
         [&] {
             return new ToggleSwitch("Remember me", TessFont::caption(), TessColors::onSurfaceVar(), TessColors::primary(),
                                     [&](bool) { ++runs; });
         }},
        {"push-button",
         [&] {
             auto* button = new QPushButton("Copy Link");
             QObject::connect(button, &QPushButton::clicked, count);
             return button;
         }},
        // Space opens its list.
        {"combo-box",
         [&] {
             auto* combo = new QComboBox;
             combo->addItems({"Member", "Admin"});
             return combo;
         }},
    };
    for (const Claim& test : table) {
        for (const InterfaceStyle style : {InterfaceStyle::light, InterfaceStyle::dark}) {
            const char* look = style == InterfaceStyle::dark ? "dark" : "light";
            SCOPED_TRACE(std::string(test.name) + " " + look);
            runs = 0;
            QWidget* control = test.make();
            FocusPage page(control, style);
            auto* combo = qobject_cast<QComboBox*>(control);
            const auto ran = [&] { return runs + (combo && combo->view()->isVisible() ? 1 : 0); };
            const QImage plain = shownFace(*control);
            page.tabIntoControl();
            ASSERT_TRUE(control->hasFocus());
            ASSERT_TRUE(shownFace(*control) != plain) << "the ring shows";

            // A press on the page's ground, away from every control.
            testing::click(page, QPoint(page.width() - 4, page.height() - 4));
            const QImage face = shownFace(*control);
            face.save(QDir(artifactFolder()).filePath(QStringLiteral("focus-after-click-%1-%2.png").arg(test.name, look)));
            EXPECT_TRUE(control->hasFocus()) << "the focus stays";
            EXPECT_TRUE(face == plain) << "the ring goes";
            pressKey(control, Qt::Key_Space);
            QApplication::processEvents();
            EXPECT_EQ(ran(), 0) << "Space ran the control that shows no ring";

            // Backtab and Tab bring it back, and Space runs the control.
            pressKey(control, Qt::Key_Backtab);
            ASSERT_TRUE(page.field()->hasFocus());
            pressKey(page.field(), Qt::Key_Tab);
            ASSERT_TRUE(control->hasFocus());
            EXPECT_TRUE(shownFace(*control) != plain) << "the ring is back";
            pressKey(control, Qt::Key_Space);
            QApplication::processEvents();
            EXPECT_EQ(ran(), 1);
            if (combo) combo->hidePopup();
        }
    }
}

// A window a key opens keeps the keyboard's claim: its first control shows the ring, the key that
// opened it, still held, runs nothing there, and closed, the control that opened it has its ring
// back. One a click opens shows no ring.
TEST(FocusRing, AWindowOpenedByAKeyRingsItsFirstControlAndOneOpenedByAClickDoesNot) {
    struct Opening {
        const char* name;
        bool byKey;
    };
    std::vector<QImage> faces;
    for (const Opening opening : {Opening{"key", true}, Opening{"click", false}}) {
        SCOPED_TRACE(opening.name);
        int copies = 0;
        QPointer<QDialog> dialog;
        QPushButton* copy = nullptr;
        auto* share = new TessSecondaryButton("Share", [&] {
            dialog = new QDialog;
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            auto* column = new QVBoxLayout(dialog);
            copy = new QPushButton("Copy Link", dialog);
            QObject::connect(copy, &QPushButton::clicked, [&] { ++copies; });
            column->addWidget(copy);
            column->addWidget(new QPushButton("E-mail", dialog));
            dialog->show();
        });
        FocusPage page(share, InterfaceStyle::light);
        if (opening.byKey) {
            page.tabIntoControl();
            // Return goes down on Share and opens the dialog; it is let go only later.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(share, &press);
        } else {
            page.clickControl();
        }
        ASSERT_TRUE(dialog && copy);
        QApplication::setActiveWindow(dialog);
        ASSERT_TRUE(testing::waitUntil([&] { return copy->hasFocus(); }));
        EXPECT_EQ(KeyboardIntent::holdsKeyboardFocus(*copy), opening.byKey);
        faces.push_back(shownFace(*copy));
        faces.back().save(QDir(artifactFolder()).filePath(QStringLiteral("focus-window-opened-by-%1.png").arg(opening.name)));
        if (opening.byKey) {
            // The held key repeats into the new window and is let go: nothing runs.
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(copy, &repeat);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(copy, &release);
            EXPECT_EQ(copies, 0);
            // Tab goes on from the ringed control.
            pressKey(copy, Qt::Key_Tab);
            ASSERT_FALSE(copy->hasFocus());
            EXPECT_TRUE(KeyboardIntent::holdsKeyboardFocus(*QApplication::focusWidget()));
            pressKey(QApplication::focusWidget(), Qt::Key_Backtab);
            ASSERT_TRUE(copy->hasFocus());
            // A new press of the key runs it.
            pressKey(copy, Qt::Key_Space);
            EXPECT_EQ(copies, 1);
        }
        if (dialog) dialog->reject();
        QApplication::setActiveWindow(&page);
        ASSERT_TRUE(testing::waitUntil([&] { return QApplication::activeWindow() == &page; }));
        // Clicked, Share took no focus; reached by Tab, it has it back with its ring.
        EXPECT_EQ(share->hasFocus(), opening.byKey);
        EXPECT_EQ(KeyboardIntent::holdsKeyboardFocus(*share), opening.byKey) << "the opener's ring back";
    }
    EXPECT_TRUE(faces.front() != faces.back()) << "the ring shows in the picture";
}

// Focus the program sets (a page turned, a sheet's first control) or an assistive tool's SetFocus
// is the keyboard's where a key was the user's last hand: the control rings, and Return and Space
// run it. After a click no ring shows, and they run nothing.
TEST(FocusRing, FocusTheProgramOrAReaderSetsRingsAndRunsOnlyAfterAKey) {
    int runs = 0;
    const auto count = [&runs] { ++runs; };
    struct Control {
        const char* name;
        std::function<QWidget*()> make;
        std::vector<int> keys;
    };
    const std::vector<Control> controls{
        {"tess-secondary-button", [&] { return new TessSecondaryButton("Copy link", count); }, {Qt::Key_Space, Qt::Key_Return}},
        {"bar-text-button", [&] { return new BarTextButton("Done", TessFont::label(), TessColors::primary(), count); },
         {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}},
        {"link-copy-row", [&] { return new LinkCopyRow("https://example.invalid/n/abc#key", count); }, {Qt::Key_Space, Qt::Key_Return}},
        {"push-button",
         [&] {
             auto* button = new QPushButton("Copy Link");
             QObject::connect(button, &QPushButton::clicked, count);
             return button;
         },
         {Qt::Key_Space}},
    };
    struct Way {
        const char* name;
        std::function<void(QWidget&)> focus;
    };
    const std::vector<Way> ways{
        {"the program", [](QWidget& control) { control.setFocus(Qt::OtherFocusReason); }},
        {"a reader's SetFocus",
         [](QWidget& control) {
             QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&control);
             ASSERT_NE(iface, nullptr);
             ASSERT_NE(iface->actionInterface(), nullptr);
             iface->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
         }},
    };
    for (const Control& test : controls) {
        for (const Way& way : ways) {
            for (const bool afterAKey : {true, false}) {
                SCOPED_TRACE(std::string(test.name) + " focused by " + way.name + (afterAKey ? " after a key" : " after a click"));
                runs = 0;
                QWidget* control = test.make();
                FocusPage page(control, InterfaceStyle::light);
                page.restFocus();
                if (afterAKey) pressKey(page.field(), Qt::Key_Escape);
                else testing::click(page, QPoint(page.width() - 4, page.height() - 4));
                way.focus(*control);
                ASSERT_TRUE(control->hasFocus());
                EXPECT_EQ(KeyboardIntent::holdsKeyboardFocus(*control), afterAKey);
                for (const int key : test.keys) pressKey(control, key);
                QApplication::processEvents();
                EXPECT_EQ(runs, afterAKey ? static_cast<int>(test.keys.size()) : 0);
            }
        }
    }
}

// A list starts at its first row: the last word a reader has as the list takes the focus is that
// row, so Down goes on to the second. Focused by the program after a key, it opens that row on Return.
TEST(FocusRing, AListStartsAtItsFirstRowAndReturnOpensIt) {
    testing::AccessibleEvents events;
    QStringListModel model({"First", "Second"});
    std::vector<int> opened;
    auto* list = new RowListView;
    list->setModel(&model, 44, [](QPainter&, const QStyleOptionViewItem&, int) {});
    list->onActivate([&](int row) { opened.push_back(row); });
    list->setMinimumHeight(120);
    FocusPage page(list, InterfaceStyle::light);
    page.restFocus();
    pressKey(page.field(), Qt::Key_Escape);
    const std::size_t from = events.mark();
    list->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(list->hasFocus());
    EXPECT_EQ(list->currentRow(), 0);
    const auto& sent = events.all();
    const auto lastFocus = std::find_if(sent.rbegin(), sent.rend() - static_cast<std::ptrdiff_t>(from),
                                        [](const auto& e) { return e.type == QAccessible::Focus; });
    ASSERT_NE(lastFocus, sent.rend() - static_cast<std::ptrdiff_t>(from)) << events.describe(from);
    EXPECT_EQ(lastFocus->object, list);
    EXPECT_EQ(lastFocus->child, 0) << "the reader is on the first row" << events.describe(from);
    pressKey(list, Qt::Key_Return);
    EXPECT_EQ(opened, std::vector<int>{0});
}

// One key event as the window system delivers it to the focused control, at `time` (ms); to
// `elsewhere` where no control has the focus (the window that took it back).
void keyAt(QEvent::Type type, int key, quint64 time, bool repeat = false, QWidget* elsewhere = nullptr) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : elsewhere;
    ASSERT_NE(target, nullptr);
    QKeyEvent event(type, key, Qt::NoModifier, QString(), repeat);
    event.setTimestamp(time);
    QApplication::sendEvent(target, &event);
}

// X repeats a held key into a window it opened as bare releases and presses of one instant, not
// flagged as repeats (or flagged, as Qt flags them where it sees both): none of them runs anything
// there, nor the release that lets the key go; a new press does. Held on a button that asks first
// (Clear All), the question stays open rather than closing and opening again.
TEST(FocusRing, AHeldKeyRunsNothingInTheWindowItOpenedHoweverItRepeats) {
    struct Opened {
        const char* name;
        // Makes the opener; `ran` counts what the window's first control did, `open` says it shows.
        std::function<TapTarget*(int& ran, QPointer<QWidget>& window)> make;
    };
    const std::vector<Opened> table{
        {"share dialog",
         [](int& ran, QPointer<QWidget>& window) {
             return new TessSecondaryButton("Share", [&ran, &window] {
                 auto* dialog = new QDialog;
                 dialog->setAttribute(Qt::WA_DeleteOnClose);
                 auto* column = new QVBoxLayout(dialog);
                 auto* copy = new QPushButton("Copy Link", dialog);
                 QObject::connect(copy, &QPushButton::clicked, dialog, [&ran, dialog] {
                     ++ran;
                     dialog->accept();
                 });
                 column->addWidget(copy);
                 column->addWidget(new QPushButton("E-mail", dialog));
                 window = dialog;
                 dialog->show();
             });
         }},
        {"a question before clearing",
         [](int& ran, QPointer<QWidget>& window) {
             auto* clear = new BarTextButton("Clear All", TessFont::caption(), TessColors::error(), {});
             clear->setAction([clear, &ran, &window] {
                 window = ConfirmationDialog::open(clear, {"Clear all?", "Every row goes.", "Clear All"},
                                                   [&ran](bool) { ++ran; });
             });
             return clear;
         }},
    };
    for (const Opened& opened : table) {
        for (const int key : {Qt::Key_Space, Qt::Key_Return}) {
            for (const bool flagged : {false, true}) {
                SCOPED_TRACE(std::string(opened.name) + (key == Qt::Key_Space ? " space" : " return") +
                             (flagged ? " flagged" : " bare"));
                int ran = 0;
                QPointer<QWidget> window;
                TapTarget* opener = opened.make(ran, window);
                FocusPage page(opener, InterfaceStyle::light);
                page.tabIntoControl();
                ASSERT_TRUE(opener->hasFocus());
                keyAt(QEvent::KeyPress, key, 1000);
                ASSERT_TRUE(window);
                QApplication::setActiveWindow(window);
                ASSERT_TRUE(testing::waitUntil([&] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == window; }));
                // Half a second on, the key repeats every 30 ms, then is let go.
                for (quint64 at = 1600; at < 1900; at += 30) {
                    keyAt(QEvent::KeyRelease, key, at, flagged);
                    keyAt(QEvent::KeyPress, key, at, flagged);
                    QApplication::processEvents();
                }
                keyAt(QEvent::KeyRelease, key, 1950);
                QApplication::processEvents();
                EXPECT_EQ(ran, 0);
                EXPECT_TRUE(window && window->isVisible()) << "the window the key opened stays open";

                // Pressed again, the key runs the control that has the focus.
                keyAt(QEvent::KeyPress, key, 3000);
                keyAt(QEvent::KeyRelease, key, 3080, false, &page);
                QApplication::processEvents();
                EXPECT_EQ(ran, 1);
                if (window) window->close();
                QApplication::processEvents();
            }
        }
    }
}

TEST(FocusRing, DownOpensAFocusedMenu) {
    int opened = 0;
    auto* menu = new MenuFaceButton("24 hours", [&] { ++opened; });
    FocusPage page(menu, InterfaceStyle::light);
    page.tabIntoControl();
    pressKey(menu, Qt::Key_Down);
    EXPECT_EQ(opened, 1);
}

}  // namespace focus_ring_test
}  // namespace
}  // namespace tess
