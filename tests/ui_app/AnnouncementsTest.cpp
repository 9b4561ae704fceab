#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "tests/ui_app/MainTabScreen.h"
#include "tests/ui_app/SheetWalk.h"
#include "tests/ui_design/AccessibleEvents.h"
#include "tests/ui_design/UiTestSupport.h"
#include "ui/app/MainTabView.h"
#include "ui/app/TabBar.h"
#include "ui/app/TabBarItem.h"
#include "ui/app/UnopenedLinkAlert.h"
#include "ui/design/BarTextButton.h"
#include "ui/design/LinkCopyRow.h"
#include "ui/design/TessErrorBanner.h"
#include "ui/design/TextLabel.h"
#include "ui/notes/NoteComposeView.h"
#include "ui/notes/NoteCreatedView.h"
#include "ui/notes/RoundSymbolButton.h"
#include "ui/streams/StreamComposeBar.h"
#include "ui/streams/StreamWatchView.h"
#include "ui/streams/StreamsTabView.h"
#include "ui/vault/VaultTabView.h"

namespace tess {
namespace {
namespace announcements_test {

using testing::AccessibleEvents;
using testing::MainTabScreen;
using Feature = MainTabFeature;
using Tabs = StreamsTabFeature;
using State = Feature::State;
using Sheet = MainTabView::Sheet;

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

// What makes a reader say a window: its activation (said with the control that has the focus), a
// focus landing again where it just was, a focus on a nameless container (said as the window it
// is in), or a focus on a control of the window while it goes away.
struct WindowSaid {
    int activations = 0;
    int focusesAgain = 0;
    int bareFocuses = 0;
    int focuses = 0;
};

WindowSaid saidOf(const AccessibleEvents& events, std::size_t from, const QWidget* window) {
    WindowSaid said;
    std::optional<std::pair<const QObject*, int>> previous;
    for (auto e = events.all().begin() + static_cast<std::ptrdiff_t>(from); e != events.all().end(); ++e) {
        // Gone since: the sheet, deleted on close, took it along.
        auto* widget = qobject_cast<QWidget*>(e->object.data());
        if (!e->object.isNull() && (widget == nullptr || widget->window() != window)) continue;
        if (e->type == QAccessible::Focus) {
            ++said.focuses;
            const std::pair<const QObject*, int> at{e->object.data(), e->child};
            if (previous == at) ++said.focusesAgain;
            previous = at;
            const bool container = e->role == QAccessible::Client || e->role == QAccessible::Pane ||
                                   e->role == QAccessible::Grouping;
            if (container && e->name.isEmpty()) ++said.bareFocuses;
        }
        if (e->type == QAccessible::StateChanged && widget == window && window != nullptr) ++said.activations;
    }
    return said;
}

// Each sheet, opened from the window in use and closed by Escape, tells a reader once that it came
// up and once that it went: one focus per control, no second word of the window.
TEST(Announcements, EverySheetIsSaidOnceAsItOpensAndOnceAsItCloses) {
    AccessibleEvents events;
    for (const testing::sheet_walk::SheetCase& c : testing::sheet_walk::sheetCases()) {
        if (!c.sheet) continue;
        SCOPED_TRACE(c.name);
        MainTabScreen screen(MainTabScreen::withTeam());
        QApplication::setActiveWindow(screen.view.get());
        QApplication::processEvents();
        std::size_t from = events.mark();
        c.open(screen);
        QPointer<SheetDialog> sheet = screen.view->sheet(*c.sheet);
        ASSERT_NE(sheet, nullptr);
        // Created Notes with its rows, as it opens once they have come.
        if (*c.sheet == Sheet::history) testing::sheet_walk::historyFaces().at(1).show(screen, *sheet);
        // As the window manager does once the sheet asks for the keyboard.
        ASSERT_TRUE(testing::waitUntil([&] { return QApplication::activeWindow() == sheet.data(); }));
        for (int turn = 0; turn < 5; ++turn) QApplication::processEvents();
        const WindowSaid opening = saidOf(events, from, sheet);
        EXPECT_EQ(opening.activations, 1) << "opening:" << events.describe(from);
        EXPECT_EQ(opening.focusesAgain, 0) << "opening:" << events.describe(from);
        EXPECT_EQ(opening.bareFocuses, 0) << "opening:" << events.describe(from);
        EXPECT_GE(opening.focuses, 1) << "opening:" << events.describe(from);

        from = events.mark();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(focus, &escape);
        ASSERT_TRUE(testing::waitUntil([&] { return sheet.isNull() || !sheet->isVisible(); }));
        if (QApplication::activeWindow() != screen.view.get()) QApplication::setActiveWindow(screen.view.get());
        for (int turn = 0; turn < 5; ++turn) QApplication::processEvents();
        const WindowSaid closing = saidOf(events, from, sheet);
        EXPECT_EQ(closing.focuses, 0) << "closing:" << events.describe(from);
        EXPECT_TRUE(events.said(from, screen.view.get(), {QAccessible::StateChanged})) << events.describe(from);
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


// What a reader says on its own since `from`, once the turn that sent it has ended.
QStringList spokenSince(const AccessibleEvents& events, std::size_t from) {
    QApplication::processEvents();
    QApplication::processEvents();
    return events.spoken(from);
}

// Until the store has had no action for a while: every reply asked for has landed.
void quiet(MainTabScreen& screen) {
    int still = 0;
    for (int i = 0; i < 500 && still < 10; ++i) {
        const std::size_t before = screen.mark();
        QApplication::processEvents();
        QThread::msleep(10);
        QApplication::processEvents();
        still = screen.mark() == before ? still + 1 : 0;
    }
}

// Until what the screen had to say as it came up is said.
void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

NoteComposeView& openCompose(MainTabScreen& screen) {
    screen.send(Feature::OpenCompose{});
    QApplication::processEvents();
    settle();
    auto* compose = qobject_cast<NoteComposeView*>(screen.view->sheet(Sheet::compose)->content());
    EXPECT_NE(compose, nullptr);
    return *compose;
}

void sendCompose(MainTabScreen& screen, NoteComposeFeature::Action action) {
    screen.send(Feature::NoteCompose{std::move(action)});
    QApplication::processEvents();
}

// Each kind of news a sighted user sees appear is said by a reader on this desktop, once, without
// the focus leaving where it is: an error, a note made, its link copied, a count changed, a tab.
TEST(Announcements, WhatAppearsInTheNotesAndTabsIsSaidOnce) {
    using Compose = NoteComposeFeature;
    AccessibleEvents events;
    MainTabScreen screen;
    NoteComposeView& compose = openCompose(screen);

    const std::string credits = "Not enough credits. Buy more to continue.";
    std::size_t from = events.mark();
    sendCompose(screen, Compose::Binding::set(&Compose::State::errorMessage, std::optional<std::string>(credits)));
    EXPECT_EQ(spokenSince(events, from), QStringList{QString::fromStdString(credits)}) << events.describe(from);

    from = events.mark();
    compose.plusButton()->setFocus();
    ASSERT_TRUE(compose.plusButton()->tap());
    EXPECT_EQ(spokenSince(events, from), QStringList{"Max Views 2"}) << events.describe(from);
    EXPECT_TRUE(compose.plusButton()->hasFocus());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(compose.maxViewsLabel())->text(QAccessible::Name), "Max Views 2")
        << "the value is read with its label";

    from = events.mark();
    sendCompose(screen, Compose::Binding::set(&Compose::State::errorMessage, std::optional<std::string>()));
    sendCompose(screen, Compose::Binding::set(&Compose::State::createdNote,
                                              std::optional<PendingNote>(PendingNote{std::string(32, 'n'),
                                                                                     std::string(43, 'k')})));
    EXPECT_EQ(spokenSince(events, from), QStringList{"Note Created. The link is ready."}) << events.describe(from);
    ASSERT_NE(compose.createdView(), nullptr);
    from = events.mark();
    ASSERT_TRUE(compose.createdView()->linkRow()->tap());
    EXPECT_EQ(spokenSince(events, from), QStringList{"Link copied"}) << events.describe(from);

    QPointer<SheetDialog> sheet = screen.view->sheet(Sheet::compose);
    ASSERT_TRUE(screen.view->sheetButton(Sheet::compose)->tap());
    ASSERT_TRUE(testing::waitUntil([&] { return sheet.isNull() || !sheet->isVisible(); }));
    from = events.mark();
    ASSERT_TRUE(screen.view->tabBar()->item(static_cast<int>(State::Tab::vault))->tap());
    EXPECT_EQ(spokenSince(events, from), QStringList{"Vault selected"}) << events.describe(from);
}

// A chat message arriving, from someone else or one's own, is said with its sender while the
// focus stays in the message field; so is the stream's end.
TEST(Announcements, AChatMessageArrivingIsSaidWithItsSenderAndTheFocusStaysInTheField) {
    AccessibleEvents events;
    MainTabScreen screen;
    StreamWatchFeature::State state = watching(true);
    state.mode = StreamMode::chat;
    screen.send(Feature::StreamsTab{Tabs::Binding::set(&Tabs::State::watchState, state)});
    screen.send(Feature::StreamsTab{Tabs::Binding::set(&Tabs::State::showingWatch, true)});
    QApplication::processEvents();
    StreamWatchView* watch = screen.view->streamsTab()->watchView();
    ASSERT_NE(watch, nullptr);
    QLineEdit* field = watch->composeBar()->field();
    QApplication::setActiveWindow(field->window());
    field->setFocus();
    settle();

    std::size_t from = events.mark();
    state.insertMessage(StreamMessage{1, 1, "Deploy done", std::string("bob")});
    screen.send(Feature::StreamsTab{Tabs::Binding::set(&Tabs::State::watchState, state)});
    // Once the status line said before it could be heard.
    testing::waitUntil([&] { return !events.spoken(from).isEmpty(); });
    EXPECT_EQ(spokenSince(events, from), QStringList{"bob: Deploy done"}) << events.describe(from);
    EXPECT_TRUE(field->hasFocus());

    // Ours, sent, and nothing new: ours is said once, once the one before could be heard.
    from = events.mark();
    state.insertMessage(StreamMessage{2, 2, "Thanks", std::string("ada")});
    screen.send(Feature::StreamsTab{Tabs::Binding::set(&Tabs::State::watchState, state)});
    screen.send(Feature::StreamsTab{Tabs::Binding::set(&Tabs::State::watchState, state)});
    testing::waitUntil([&] { return !events.spoken(from).isEmpty(); });
    EXPECT_EQ(spokenSince(events, from), QStringList{"ada: Thanks"}) << events.describe(from);
    EXPECT_TRUE(field->hasFocus());

    // A feed caught up after a break: counted, with the one who sent them all.
    from = events.mark();
    for (std::int64_t seq = 3; seq <= 7; ++seq) state.insertMessage(StreamMessage{seq, seq, "Step", std::string("bob")});
    screen.send(Feature::StreamsTab{Tabs::Binding::set(&Tabs::State::watchState, state)});
    testing::waitUntil([&] { return !events.spoken(from).isEmpty(); });
    EXPECT_EQ(spokenSince(events, from), QStringList{"5 new messages from bob"}) << events.describe(from);

    from = events.mark();
    state.isClosed = true;
    state.isConnected = false;
    screen.send(Feature::StreamsTab{Tabs::Binding::set(&Tabs::State::watchState, state)});
    EXPECT_EQ(spokenSince(events, from), QStringList{"Stream closed — all data destroyed"}) << events.describe(from);
}

// A store change that changes one thing on the vault screen sends assistive tools the events of
// that thing only: a screen made anew would send a flood a reader drops whole.
TEST(Announcements, AVaultChangeSendsTheEventsOfWhatChangedOnly) {
    AccessibleEvents events;
    MainTabScreen screen;
    ASSERT_TRUE(screen.view->tabBar()->item(static_cast<int>(State::Tab::vault))->tap());
    VaultTabView* vault = screen.view->vaultTab();
    // What the tab and the account ask for on appearing lands first.
    quiet(screen);
    VaultFeature::State full = screen.state().vault;
    for (int i = 0; i < 6; ++i) {
        full.items.push_back(VaultItem{"t" + std::to_string(i), "report-" + std::to_string(i) + ".pdf", 2048,
                                       "2026-12-30T00:00:00Z", "2026-12-10T00:00:00Z", std::nullopt});
    }
    full.shareURL = "https://tessarin.net/v/abc#secret";
    screen.send(Feature::Binding::set(&State::vault, full));
    quiet(screen);
    ASSERT_EQ(vault->rows().size(), 6u);

    std::size_t from = events.mark();
    full.errorMessage = "The upload failed. Try again.";
    screen.send(Feature::Binding::set(&State::vault, full));
    EXPECT_EQ(spokenSince(events, from), QStringList{"The upload failed. Try again."}) << events.describe(from);
    ASSERT_NE(vault->errorBanner(), nullptr);
    const QWidget* banner = vault->errorBanner();
    int others = 0;
    for (std::size_t i = from; i < events.all().size(); ++i) {
        const QObject* about = events.all()[i].object;
        const bool ours = about == banner || events.all()[i].role == QAccessible::Notification;
        others += ours ? 0 : 1;
    }
    EXPECT_EQ(others, 0) << events.describe(from);
    // The banner shown and alerting, the notification before hidden, the new one named and shown.
    EXPECT_LE(events.all().size() - from, 6u) << events.describe(from);
}

}  // namespace announcements_test
}  // namespace
}  // namespace tess
