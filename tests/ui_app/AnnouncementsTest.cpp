#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "tests/ui_app/MainTabScreen.h"
#include "tests/ui_app/SheetWalk.h"
#include "tests/ui_design/AccessibleEvents.h"
#include "tests/ui_design/UiTestSupport.h"
#include "ui/app/MainTabView.h"
#include "ui/app/UnopenedLinkAlert.h"
#include "ui/design/BarTextButton.h"
#include "ui/streams/StreamsTabView.h"

namespace tess {
namespace {
namespace announcements_test {

using testing::AccessibleEvents;
using testing::MainTabScreen;
using Feature = MainTabFeature;
using Tabs = StreamsTabFeature;

constexpr auto kShown = {QAccessible::DialogStart, QAccessible::ObjectShow};
constexpr auto kHidden = {QAccessible::DialogEnd, QAccessible::ObjectHide};
// What reads a line out as it appears or changes, as a message box is read out: a renamed or shown
// filler is not.
constexpr auto kReadOut = {QAccessible::Alert};

// Each sheet says it opened as it shows, and that it closed as its button closes it.
TEST(Announcements, EverySheetOpeningAndClosingIsTold) {
    AccessibleEvents events;
    for (const testing::sheet_walk::SheetCase& c : testing::sheet_walk::sheetCases()) {
        if (!c.sheet) continue;
        SCOPED_TRACE(c.name);
        MainTabScreen screen(MainTabScreen::withTeam());
        std::size_t from = events.mark();
        c.open(screen);
        QApplication::processEvents();
        QPointer<SheetDialog> sheet = screen.view->sheet(*c.sheet);
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(events.said(from, sheet, kShown)) << events.describe(from);
        from = events.mark();
        ASSERT_TRUE(screen.view->sheetButton(*c.sheet)->tap());
        ASSERT_TRUE(testing::waitUntil([&] { return sheet.isNull() || !sheet->isVisible(); }));
        EXPECT_TRUE(events.said(from, nullptr, kHidden)) << events.describe(from);
    }
}

StreamWatchFeature::State watching(bool connected, std::optional<std::string> error = std::nullopt) {
    StreamWatchFeature::State state(std::string(64, 'a'), "Deploys");
    state.isConnected = connected;
    state.errorMessage = std::move(error);
    return state;
}

// The stream's status line is read out as it appears and changes: connecting, live, and a message
// that could not be sent.
TEST(Announcements, TheStreamsStatusLinesAreReadOutAsTheyAppear) {
    AccessibleEvents events;
    MainTabScreen screen;
    std::size_t from = events.mark();
    screen.send(Feature::StreamsTab{Tabs::Binding::set(&Tabs::State::watchState, watching(false))});
    screen.send(Feature::StreamsTab{Tabs::Binding::set(&Tabs::State::showingWatch, true)});
    QApplication::processEvents();
    ASSERT_NE(screen.view->streamsTab()->watchSheet(), nullptr);
    EXPECT_GE(events.readOut(from, QStringLiteral("Connecting…"), kReadOut), 1) << events.describe(from);

    from = events.mark();
    screen.send(Feature::StreamsTab{Tabs::Binding::set(&Tabs::State::watchState, watching(true))});
    QApplication::processEvents();
    EXPECT_GE(events.readOut(from, QStringLiteral("Live"), kReadOut), 1) << events.describe(from);

    const QString failed = QStringLiteral("The message could not be sent. Check your connection and try again.");
    from = events.mark();
    screen.send(Feature::StreamsTab{
        Tabs::Binding::set(&Tabs::State::watchState, watching(true, failed.toStdString()))});
    QApplication::processEvents();
    EXPECT_GE(events.readOut(from, failed, kReadOut), 1) << events.describe(from);

    // The same line again is no news.
    from = events.mark();
    screen.send(Feature::StreamsTab{
        Tabs::Binding::set(&Tabs::State::watchState, watching(true, failed.toStdString()))});
    QApplication::processEvents();
    EXPECT_EQ(events.readOut(from, QStringLiteral("Live"), kReadOut), 0) << events.describe(from);
}

// The message that no program opened a link is read out as it shows.
TEST(Announcements, ALinkNoProgramOpenedIsReadOut) {
    AccessibleEvents events;
    MainTabScreen screen;
    UnopenedLinkAlert alert(screen.view.get(), screen.pasteboard, Pasteboard::Options{}, {});
    const std::size_t from = events.mark();
    alert.show(std::string("https://tessarin.net/pricing"));
    ASSERT_TRUE(testing::waitUntil([&] { return alert.box() != nullptr && alert.box()->isVisible(); }));
    EXPECT_TRUE(events.said(from, alert.box(), {QAccessible::Alert})) << events.describe(from);
    EXPECT_GE(events.readOut(from, QStringLiteral("Link Not Opened"), {QAccessible::Alert}), 1)
        << events.describe(from);
    alert.show(std::nullopt);
}

}  // namespace announcements_test
}  // namespace
}  // namespace tess
