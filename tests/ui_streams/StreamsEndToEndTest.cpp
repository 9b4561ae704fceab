#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/api/APIClient.h"
#include "core/api/PinnedSession.h"
#include "core/api/ServiceSession.h"
#include "core/crypto/CryptoEngine.h"
#include "core/foundation/Clock.h"
#include "core/streams/StreamHistoryClient.h"
#include "tests/notes/TempFolder.h"
#include "tests/streams/StreamFakes.h"
#include "tests/support/TestPki.h"
#include "tests/support/TestService.h"
#include "tests/ui_notes/PlatformFakes.h"
#include "tests/ui_notes/ScreenPump.h"
#include "ui/design/LinkCopyRow.h"
#include "ui/design/SegmentedControl.h"
#include "ui/design/SymbolButton.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessSecondaryButton.h"
#include "ui/design/TessTextField.h"
#include "ui/streams/StreamChatList.h"
#include "ui/streams/StreamComposeBar.h"
#include "ui/streams/StreamCreateView.h"
#include "ui/streams/StreamCreatedView.h"
#include "ui/streams/StreamMessageModel.h"
#include "ui/streams/StreamWatchView.h"
#include "ui/streams/StreamsTabView.h"

namespace tess {
namespace {
namespace streams_end_to_end_test {

using Tab = StreamsTabFeature;
using test::ScriptedReply;

// The tab over a real store with live clients against the TLS test service; effect results are
// delivered when the test pumps them.
struct LiveTab {
    explicit LiveTab(const test::TestService& service, const std::filesystem::path& data)
        : store(Tab::State{}, &Tab::reduce, dependencies(service, data), executor) {
        view = std::make_unique<StreamsTabView>(StreamsTabView::Store(store),
                                                PlatformServices{pasteboard, nullptr, nullptr, share});
        view->resize(390, 760);
    }
    ~LiveTab() { view.reset(); }

    Dependencies dependencies(const test::TestService& service, const std::filesystem::path& data) {
        const auto& chain = test::TestPki::shared().rsa();
        auto session = std::make_shared<PinnedSession>("localhost", std::vector<std::string>{chain.intermediateSpki},
                                                       chain.rootPem, std::chrono::seconds(10));
        Dependencies deps = Dependencies::test();
        deps.set(APIClient::makeLive(service.origin(), session));
        deps.set(ServiceSession::over(service.origin(), session));
        deps.set(CryptoEngine::live());
        deps.set(StreamHistoryClient::live(data));
        deps.set(Clock::liveValue());
        deps.set(sleep.sleep());
        return deps;
    }

    template <class Predicate>
    bool pumpUntil(Predicate done) {
        while (!done()) {
            if (!executor->waitAndRunOne(std::chrono::seconds(10))) return false;
            QApplication::processEvents();
        }
        return true;
    }

    std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
    test::RecordingSleep sleep;
    Store<Tab::State, Tab::Action> store;
    std::shared_ptr<testing::RecordingPasteboard> pasteboard = std::make_shared<testing::RecordingPasteboard>();
    std::shared_ptr<testing::RecordingShareService> share = std::make_shared<testing::RecordingShareService>();
    std::unique_ptr<StreamsTabView> view;
};

std::string messageEvent(std::int64_t seq, const std::string& text, const std::string& key) {
    return "id: " + std::to_string(seq) + "\ndata: " + test::sealedData(seq, text, key) + "\n\n";
}

// The whole road of a chat stream: created from the tab on a real TLS service under a token made
// here, kept in the history file, joined and fed with the full token, written to with a message
// that opens only with the link's secret, and closed by the service.
TEST(StreamsEndToEnd, CreateWatchWriteAndCloseFromTheTab) {
    test::TestService service;
    service.reply("POST", "/api/stream",
                  ScriptedReply::json(200, R"({"success":true,"expiresAt":"2026-03-01 06:00:00",)"
                                           R"("siteUrl":"https://tessarin.net","mode":"chat"})"));
    testing::TempFolder data;
    LiveTab tab(service, data.path());
    testing::showScreen(*tab.view);
    // The tab's one history read lands first, as it does long before a person has typed a title:
    // arriving after the creation, its list would replace the one holding the new stream.
    testing::deliverEffects(tab.store, *tab.executor);
    ASSERT_TRUE(tab.store.state().streams.empty());

    tab.view->plusButton()->tap();
    QApplication::processEvents();
    StreamCreateView* create = tab.view->createView();
    ASSERT_NE(create, nullptr);
    testing::typeInto(create->titleField()->editor(), "  Ops room \t");
    create->modeControl()->choose(static_cast<int>(create->modeControl()->segments().indexOf("Chat")));
    for (QAction* action : create->ttlMenu()->actions()) {
        if (action->text() == "6 hours") action->trigger();
    }
    QApplication::processEvents();
    create->createButton()->tap();
    ASSERT_TRUE(tab.pumpUntil([&] { return !tab.store.state().streamCreate.isLoading; }));
    ASSERT_EQ(tab.store.state().streamCreate.errorMessage, std::nullopt);
    testing::deliverEffects(tab.store, *tab.executor);  // the history entry is written

    const nlohmann::json body = nlohmann::json::parse(service.lastRequest().body);
    const std::string tokenId = body.at("tokenId").get<std::string>();
    EXPECT_EQ(tokenId.size(), 32u);
    EXPECT_EQ(body.at("title"), "Ops room");
    EXPECT_EQ(body.at("ttl"), 21600);
    EXPECT_EQ(body.at("mode"), "chat");
    ASSERT_NE(create->createdView(), nullptr);
    const std::string link = create->createdView()->linkRow()->link().toStdString();
    const std::string secret = link.substr(link.size() - 32);
    const std::string fullToken = tokenId + secret;
    EXPECT_EQ(link.substr(link.size() - 64), fullToken);
    EXPECT_EQ(service.lastRequest().body.find(secret), std::string::npos);

    // The service learns the token only now, from the link the screen shows.
    const std::string streamPath = "/api/stream/" + fullToken;
    ScriptedReply joined = ScriptedReply::json(200, R"({"accessToken":"acc","mode":"chat"})");
    service.reply("POST", streamPath + "/join", joined);
    service.reply("POST", streamPath + "/write", ScriptedReply::json(200, R"({"success":true})"));
    auto feed = std::make_shared<test::EventFeed>();
    auto feedAsked = std::make_shared<std::promise<void>>();
    std::future<void> feedOpened = feedAsked->get_future();
    service.handle("GET", streamPath + "/events", [feed, feedAsked](const test::RecordedRequest&) {
        ScriptedReply reply;
        reply.contentType = "text/event-stream";
        reply.feed = feed;
        try {
            feedAsked->set_value();
        } catch (const std::future_error&) {
            // Asked again: only the first time counts.
        }
        return reply;
    });

    create->createdView()->doneButton()->tap();
    QApplication::processEvents();
    ASSERT_NE(tab.view->watchSheet(), nullptr);
    EXPECT_TRUE(tab.view->watchSheet()->isVisible());
    EXPECT_EQ(tab.view->createSheet(), nullptr);
    const std::vector<LocalStream> history = StreamHistoryClient::live(data.path()).load();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].fullToken(), fullToken);
    EXPECT_EQ(history[0].title, std::optional<std::string>("Ops room"));

    ASSERT_TRUE(tab.pumpUntil([&] { return tab.store.state().watchState.isConnected; }));
    ASSERT_EQ(feedOpened.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    const auto requests = service.requests();
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[1].target, streamPath + "/join");
    EXPECT_EQ(requests[2].target, streamPath + "/events?at=acc");

    StreamWatchView* watch = tab.view->watchView();
    QLineEdit* field = watch->composeBar()->field();
    testing::typeInto(field, "hello");
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(field, &press);
    ASSERT_TRUE(tab.store.state().watchState.isSending);
    ASSERT_TRUE(tab.pumpUntil([&] { return !tab.store.state().watchState.isSending; }));
    EXPECT_EQ(tab.store.state().watchState.errorMessage, std::nullopt);
    const test::RecordedRequest write = service.lastRequest();
    EXPECT_EQ(write.target, streamPath + "/write?at=acc");
    const nlohmann::json written = nlohmann::json::parse(write.body);
    const EncryptedPayload payload{written.at("encryptedContent").get<std::string>(),
                                   written.at("iv").get<std::string>()};
    EXPECT_EQ(CryptoEngine::live().decryptNote(payload, secret, std::nullopt), "hello");

    feed->push(messageEvent(2, "second", secret));
    feed->push(messageEvent(1, "first", secret));
    feed->push("data: {\"type\":\"closed\"}\n\n");
    ASSERT_TRUE(tab.pumpUntil([&] { return tab.store.state().watchState.isClosed; }));
    feed->close();
    QApplication::processEvents();

    StreamMessageModel* model = watch->chatList()->messageModel();
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->message(0)->content, "first");
    EXPECT_EQ(model->message(1)->content, "second");
    EXPECT_EQ(model->kind(2), StreamMessageModel::RowKind::closedBanner);
    EXPECT_TRUE(watch->composeBar()->isHidden());
    EXPECT_TRUE(watch->closeButton()->isHidden());
    testing::savePng(*tab.view->watchSheet(), "streams-end-to-end-closed");
}

}  // namespace streams_end_to_end_test
}  // namespace
}  // namespace tess
