#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <gtest/gtest.h>

#include "core/api/PinnedSession.h"
#include "core/api/ServiceSession.h"
#include "core/crypto/CryptoEngine.h"
#include "core/foundation/Sleep.h"
#include "core/store/ManualExecutor.h"
#include "core/store/Store.h"
#include "core/streams/StreamWatchFeature.h"
#include "tests/streams/StreamFakes.h"
#include "tests/support/StoppedPort.h"
#include "tests/support/TestPki.h"
#include "tests/support/TestService.h"
#include "tests/ui_notes/PlatformFakes.h"
#include "tests/ui_notes/ScreenPump.h"
#include "ui/design/TessColors.h"
#include "ui/design/TextLabel.h"
#include "ui/streams/StreamChatList.h"
#include "ui/streams/StreamComposeBar.h"
#include "ui/streams/StreamMessageModel.h"
#include "ui/streams/StreamStatusRow.h"
#include "ui/streams/StreamWatchView.h"

namespace tess {
namespace {
namespace stream_join_retry_test {

using Watch = StreamWatchFeature;
using test::ScriptedReply;

const std::string kJoinPath = "/api/stream/" + test::kFullToken + "/join";
const std::string kEventsPath = "/api/stream/" + test::kFullToken + "/events";

// The stream screen over the live reader, pinned to the test service's port with its real pauses.
struct LiveScreen {
    explicit LiveScreen(int port)
        : store(Watch::State(test::kFullToken, std::nullopt), &Watch::reduce, dependencies(port), executor) {
        view = std::make_unique<StreamWatchView>(StreamWatchView::Store(store), pasteboard);
        view->resize(390, 760);
    }
    ~LiveScreen() { view.reset(); }  // the screen goes first: it stops the reader

    static Dependencies dependencies(int port) {
        const auto& chain = test::TestPki::shared().rsa();
        auto session = std::make_shared<PinnedSession>("localhost", std::vector<std::string>{chain.intermediateSpki},
                                                       chain.rootPem, std::chrono::seconds(10));
        Dependencies deps = Dependencies::test();
        deps.set(ServiceSession::over("https://localhost:" + std::to_string(port), session));
        deps.set(CryptoEngine::live());
        deps.set(Sleep::liveValue());
        return deps;
    }

    bool showsClosed() const {
        const StreamMessageModel* model = view->chatList()->messageModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->kind(row) == StreamMessageModel::RowKind::closedBanner) return true;
        }
        return false;
    }

    // Takes what the reader reports, one action at a time, until `done`; false after a minute of
    // silence. Notes whether the closed banner ever showed on the way.
    template <class Predicate>
    bool pumpUntil(Predicate done) {
        while (!done()) {
            if (!executor->waitAndRunOne(std::chrono::seconds(60))) return false;
            QApplication::processEvents();
            everClosed = everClosed || showsClosed() || store.state().isClosed;
        }
        return true;
    }

    std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
    Store<Watch::State, Watch::Action> store;
    std::shared_ptr<testing::RecordingPasteboard> pasteboard = std::make_shared<testing::RecordingPasteboard>();
    std::unique_ptr<StreamWatchView> view;
    bool everClosed = false;
};

ScriptedReply feedReply(std::shared_ptr<test::EventFeed> feed) {
    ScriptedReply reply;
    reply.contentType = "text/event-stream";
    reply.feed = std::move(feed);
    return reply;
}

TEST(StreamJoinRetry, AStoppedServiceShowsConnectingAndIsJoinedOnceItAnswers) {
    test::StoppedPort stopped;
    std::optional<test::TestService> service;  // outlives the screen
    auto feed = std::make_shared<test::EventFeed>();
    LiveScreen screen(stopped.port());
    testing::showScreen(*screen.view);

    ASSERT_TRUE(screen.pumpUntil([&] { return screen.store.state().errorMessage.has_value(); }));
    EXPECT_EQ(screen.view->statusRow()->kind(), StreamStatusRow::Kind::connecting);
    EXPECT_EQ(screen.view->statusRow()->texts(), QStringList{"Connecting…"});
    EXPECT_FALSE(screen.view->errorLine()->isHidden());
    EXPECT_EQ(screen.view->errorLine()->text(), "Could not connect to the server.");
    EXPECT_FALSE(screen.view->composeBar()->isHidden());
    testing::saveLightAndDarkPngs(*screen.view, "stream-join-retrying", "stream-join-retrying-dark");

    // The service comes back where the reader looks for it.
    stopped.release();
    service.emplace(test::TestPki::shared().rsa(), stopped.port());
    service->reply("POST", kJoinPath, ScriptedReply::json(200, R"({"accessToken":"acc","mode":"chat"})"));
    service->handle("GET", kEventsPath, [feed](const test::RecordedRequest&) { return feedReply(feed); });
    ASSERT_TRUE(screen.pumpUntil([&] { return screen.store.state().isConnected; }));
    EXPECT_EQ(screen.view->statusRow()->kind(), StreamStatusRow::Kind::live);
    // The late join leaves no error under "Live".
    EXPECT_FALSE(screen.view->errorLine()->isVisible());
    EXPECT_FALSE(screen.store.state().errorMessage);
    testing::saveLightAndDarkPngs(*screen.view, "stream-join-late", "stream-join-late-dark");
    feed->push(test::messageEvent(1, "hello again", 1));
    ASSERT_TRUE(screen.pumpUntil([&] { return !screen.store.state().messages->empty(); }));
    EXPECT_EQ(screen.store.state().messages->front().content, "hello again");
    EXPECT_FALSE(screen.everClosed);
    feed->close();
}

TEST(StreamJoinRetry, AJoinTheServiceRejectsEndsWithItsErrorAndOpeningAgainTriesAnew) {
    test::TestService service;
    std::atomic<bool> accept = false;
    service.handle("POST", kJoinPath, [&](const test::RecordedRequest&) {
        if (accept) return ScriptedReply::json(200, R"({"accessToken":"acc","mode":"chat"})");
        return ScriptedReply::json(409, R"({"error":"Conflict"})");
    });
    service.reply("GET", kEventsPath, ScriptedReply::json(404, R"({"error":"Stream not found"})"));
    LiveScreen screen(service.port());
    testing::showScreen(*screen.view);
    ASSERT_TRUE(screen.pumpUntil([&] { return screen.store.state().isJoinAbandoned; }));
    EXPECT_EQ(screen.view->statusRow()->kind(), StreamStatusRow::Kind::none);
    EXPECT_TRUE(screen.view->errorLine()->isVisible());
    EXPECT_EQ(screen.view->errorLine()->text(), "Conflict");
    EXPECT_FALSE(screen.showsClosed());
    EXPECT_EQ(service.requests().size(), 1u);  // not asked again
    testing::saveLightAndDarkPngs(*screen.view, "stream-join-rejected", "stream-join-rejected-dark");

    accept = true;
    screen.store.send(Watch::OnAppear{});
    ASSERT_TRUE(screen.pumpUntil([&] { return screen.store.state().isConnected; }));
    QApplication::processEvents();
    EXPECT_EQ(screen.view->statusRow()->kind(), StreamStatusRow::Kind::live);
    EXPECT_FALSE(screen.view->errorLine()->isVisible());
    EXPECT_FALSE(screen.everClosed);
    // The feed the service then refuses closes the stream, as it does for any stream.
    ASSERT_TRUE(screen.pumpUntil([&] { return screen.store.state().isClosed; }));
}

// Whether the status row shows its live dot: the dot's middle in the success colour, not the row's fill.
bool showsLiveDot(StreamStatusRow& row) {
    const QColor c = row.grab().toImage().pixelColor(QPoint(20, row.height() / 2));
    const QColor success = TessColors::success().resolve(&row);
    return std::abs(c.red() - success.red()) + std::abs(c.green() - success.green()) +
               std::abs(c.blue() - success.blue()) < 30;
}

TEST(StreamJoinRetry, ARefusedFeedShowsConnectingUntilTheServiceTakesItAgain) {
    test::TestService service;
    std::atomic<bool> accept = false;
    auto feed = std::make_shared<test::EventFeed>();
    service.reply("POST", kJoinPath, ScriptedReply::json(200, R"({"accessToken":"acc","mode":"chat"})"));
    service.handle("GET", kEventsPath, [&](const test::RecordedRequest&) {
        if (accept) return feedReply(feed);
        ScriptedReply refused = ScriptedReply::json(503, R"({"error":"Service unavailable"})");
        refused.headers = {{"Retry-After", "1"}};
        return refused;
    });
    LiveScreen screen(service.port());
    testing::showScreen(*screen.view);
    StreamStatusRow* row = screen.view->statusRow();
    ASSERT_TRUE(screen.pumpUntil([&] { return screen.store.state().isConnected; }));  // joined
    ASSERT_TRUE(screen.pumpUntil([&] { return !screen.store.state().isConnected; }));
    QApplication::processEvents();
    EXPECT_EQ(row->texts(), QStringList{"Connecting…"});
    EXPECT_TRUE(row->isVisible());
    EXPECT_FALSE(showsLiveDot(*row));
    EXPECT_FALSE(screen.view->errorLine()->isVisible());
    EXPECT_FALSE(screen.view->composeBar()->isHidden());
    testing::saveLightAndDarkPngs(*screen.view, "stream-feed-refused", "stream-feed-refused-dark");

    accept = true;
    ASSERT_TRUE(screen.pumpUntil([&] { return screen.store.state().isConnected; }));
    QApplication::processEvents();
    EXPECT_EQ(row->texts(), QStringList{"Live"});
    EXPECT_TRUE(showsLiveDot(*row));
    feed->push(test::messageEvent(1, "after the refusals", 1));
    ASSERT_TRUE(screen.pumpUntil([&] { return !screen.store.state().messages->empty(); }));
    EXPECT_EQ(screen.store.state().messages->front().content, "after the refusals");
    EXPECT_FALSE(screen.everClosed);
    feed->close();
}

TEST(StreamJoinRetry, AStreamTheServiceDoesNotKnowEndsAsClosed) {
    test::TestService service;
    service.reply("POST", kJoinPath, ScriptedReply::json(404, R"({"error":"Stream not found"})"));
    LiveScreen screen(service.port());
    testing::showScreen(*screen.view);
    ASSERT_TRUE(screen.pumpUntil([&] { return screen.store.state().isClosed; }));
    EXPECT_TRUE(screen.showsClosed());
    EXPECT_EQ(screen.view->statusRow()->kind(), StreamStatusRow::Kind::none);
    EXPECT_TRUE(screen.view->composeBar()->isHidden());
    EXPECT_EQ(service.requests().size(), 1u);  // never asked again
}

}  // namespace stream_join_retry_test
}  // namespace
}  // namespace tess
