// A chat typed into with keyboard and mouse mixed, through Qt's own mouse and key clicks: the
// message field keeps the keyboard whatever sent the last line, so the next line and Return send it
// and the stream sheet stays open.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/store/ManualExecutor.h"
#include "core/store/Store.h"
#include "tests/ui_notes/PlatformFakes.h"
#include "tests/ui_notes/QtTestApp.h"
#include "tests/ui_notes/RowListInput.h"
#include "tests/ui_notes/ScreenPump.h"
#include "ui/design/BarTextButton.h"
#include "ui/design/RowListView.h"
#include "ui/design/SymbolButton.h"
#include "ui/streams/StreamComposeBar.h"
#include "ui/streams/StreamWatchView.h"
#include "ui/streams/StreamsTabView.h"

namespace tess {
namespace {
namespace stream_typing_focus_test {

using TypingTab = StreamsTabFeature;
using TypingWatch = StreamWatchFeature;
using TypingOutcome = Result<std::monostate, TessAPIError>;

// The streams tab over a store whose effects never run, keeping every action it reduces.
struct TypingTabScreen {
    TypingTabScreen()
        : store(TypingTab::State{},
                [sent = sent](TypingTab::State& s, const TypingTab::Action& a, const Dependencies& d) {
                    sent->push_back(a);
                    return TypingTab::reduce(s, a, d);
                },
                Dependencies::test(), std::make_shared<ManualExecutor>()) {
        testing::qtApp();
        view = std::make_unique<StreamsTabView>(StreamsTabView::Store(store),
                                                PlatformServices{pasteboard, nullptr, nullptr, share});
        view->resize(390, 760);
    }
    ~TypingTabScreen() {
        view.reset();
        QApplication::processEvents();
    }

    void send(TypingTab::Action action) {
        store.send(std::move(action));
        QApplication::processEvents();
    }
    template <class Inner>
    int sentToWatch() const {
        int n = 0;
        for (const auto& a : *sent) {
            if (const auto* watch = std::get_if<TypingTab::StreamWatch>(&a)) n += std::holds_alternative<Inner>(watch->action);
        }
        return n;
    }
    int dismissals() const {
        int n = 0;
        for (const auto& a : *sent) n += std::holds_alternative<TypingTab::DismissWatch>(a);
        return n;
    }
    const TypingWatch::State& watch() const { return store.state().watchState; }

    std::shared_ptr<std::vector<TypingTab::Action>> sent = std::make_shared<std::vector<TypingTab::Action>>();
    Store<TypingTab::State, TypingTab::Action> store;
    std::shared_ptr<testing::RecordingPasteboard> pasteboard = std::make_shared<testing::RecordingPasteboard>();
    std::shared_ptr<testing::RecordingShareService> share = std::make_shared<testing::RecordingShareService>();
    std::unique_ptr<StreamsTabView> view;
};

QWidget* keyboardTarget() { return QApplication::focusWidget(); }

TEST(StreamTypingFocus, AfterSendTheNextLineAndReturnSendAgainAndTheSheetStaysOpen) {
    struct Route {
        const char* name;
        std::function<void(StreamComposeBar&)> send;
    };
    const std::vector<Route> table{
        {"a click on Send", [](StreamComposeBar& bar) { QTest::mouseClick(bar.sendButton(), Qt::LeftButton); }},
        {"Tab to Send and Space",
         [](StreamComposeBar& bar) {
             QTest::keyClick(keyboardTarget(), Qt::Key_Tab);
             ASSERT_EQ(keyboardTarget(), bar.sendButton());
             QTest::keyClick(keyboardTarget(), Qt::Key_Space);
         }},
    };
    for (const Route& route : table) {
        SCOPED_TRACE(route.name);
        TypingTabScreen screen;
        screen.send(TypingTab::Binding::set(&TypingTab::State::isLoaded, true));
        testing::showScreen(*screen.view);
        screen.send(TypingTab::StreamsLoaded{{LocalStream{std::string(32, 'a'), std::string(32, 'b'), std::string("Ops"),
                                                          "2099-01-01 10:00:00", "2026-01-01T00:00:00Z"}}});
        testing::clickRow(*screen.view->list(), 0);
        QApplication::processEvents();
        QDialog* sheet = screen.view->watchSheet();
        ASSERT_NE(sheet, nullptr);
        QApplication::setActiveWindow(sheet);
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
        screen.send(TypingTab::StreamWatch{TypingWatch::SseJoined{"acc", StreamMode::chat, std::nullopt}});
        StreamComposeBar& bar = *screen.view->watchView()->composeBar();
        ASSERT_EQ(keyboardTarget(), bar.field()) << "the sheet starts in the message field";

        QTest::keyClicks(keyboardTarget(), "first");
        ASSERT_EQ(screen.watch().composeText, "first");
        route.send(bar);
        QApplication::processEvents();
        EXPECT_EQ(screen.sentToWatch<TypingWatch::SendTapped>(), 1);
        EXPECT_TRUE(screen.watch().isSending);
        EXPECT_EQ(keyboardTarget(), bar.field()) << "typing goes on in the field";
        // The service answers the first line.
        screen.send(TypingTab::StreamWatch{TypingWatch::SendResponse{screen.watch().fullToken, TypingOutcome::success({})}});

        QTest::keyClicks(keyboardTarget(), "second");
        EXPECT_EQ(screen.watch().composeText, "second");
        QTest::keyClick(keyboardTarget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(screen.sentToWatch<TypingWatch::SendTapped>(), 2);
        EXPECT_TRUE(screen.watch().isSending) << "the second line is on its way";
        EXPECT_EQ(screen.watch().composeText, "");
        EXPECT_EQ(screen.dismissals(), 0);
        EXPECT_TRUE(screen.store.state().showingWatch);
        ASSERT_NE(screen.view->watchSheet(), nullptr);
        EXPECT_TRUE(screen.view->watchSheet()->isVisible());
        EXPECT_FALSE(screen.view->doneButton()->showsFocusRing());
        testing::savePng(*sheet, std::string("stream-typing-after-send-") + (route.name[0] == 'a' ? "click" : "keys"));
    }
}

}  // namespace stream_typing_focus_test
}  // namespace
}  // namespace tess
