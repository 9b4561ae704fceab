// A stream's chat and a note's reveal sheet as Orca presents them: the whole app in this process on
// a private X server and desktop, Orca beside it, signed in against the TLS test service, and what
// Orca says read from its debug log while the service feeds messages from others or a note's
// password is typed wrong.
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/TessarinApp.h"
#include "core/BuildConfig.h"
#include "core/api/PinnedSession.h"
#include "core/api/ServiceSession.h"
#include "core/crypto/CryptoEngine.h"
#include "core/foundation/Sleep.h"
#include "core/notes/NoteRevealFeature.h"
#include "core/streams/StreamHistoryClient.h"
#include "tests/accessibility/OrcaLog.h"
#include "tests/accessibility/StartedApp.h"
#include "tests/accessibility/TypedOnX.h"
#include "tests/keys_on_x/OnX.h"
#include "tests/notes/TempFolder.h"
#include "tests/streams/StreamFakes.h"
#include "tests/support/EventFeed.h"
#include "tests/support/TestService.h"
#include "ui/app/MainTabView.h"
#include "ui/auth/LoginView.h"
#include "ui/design/TessErrorBanner.h"
#include "ui/design/TessTextField.h"
#include "ui/notes/NoteRevealView.h"
#include "ui/design/LinkCopyRow.h"
#include "ui/streams/StreamComposeBar.h"
#include "ui/streams/StreamCreatedView.h"
#include "ui/streams/StreamWatchView.h"

namespace tess {
namespace {
namespace orca_stream_chat_test {

using namespace std::chrono_literals;

// Far above starting the app, Orca finding it, joining and a message on a busy machine.
constexpr auto kPatience = 60s;

const std::string kStreamPath = "/api/stream/" + test::kFullToken;

bool withOrca() { return testing::onX() && testing::OrcaLog::running(); }

// What Orca said a notification says, given the sentence: it says the role before the name and
// ends the sentence; empty where the sentence is not a notification's.
std::string notice(const std::string& sentence) {
    static const std::string kRole = "notification ";
    std::string said = testing::OrcaLog::trimmed(sentence);
    if (!said.starts_with(kRole)) return {};
    said.erase(0, kRole.size());
    if (said.ends_with('.')) said.pop_back();
    return said;
}

// The screen of that kind shown, if any; not every screen has a meta-object of its own, which
// findChild would need.
template <typename View>
View* shown() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            if (auto* view = dynamic_cast<View*>(widget); view && view->isVisible()) return view;
        }
    }
    return nullptr;
}

// A note sealed under the test token's secret and a password.
std::string sealedNote(const std::string& password) {
    const EncryptedPayload sealed = CryptoEngine::live().encryptNote("milk", test::kSecret, password);
    return nlohmann::json{{"content", ""}, {"encryptedContent", sealed.encryptedContent}, {"iv", sealed.iv},
                          {"viewCount", 1}, {"maxViews", 3}, {"destroyed", false}}
        .dump();
}

bool askedFor(const test::TestService& service, const std::string& method, const std::string& path) {
    for (const auto& request : service.requests()) {
        if (request.method == method && request.path == path) return true;
    }
    return false;
}

// The app started as the program starts it, against a TLS test service that signs "ada" in and
// serves one chat stream whose events the test feeds and one note with a password, shown where
// Orca reads it.
struct ChatApp {
    ChatApp() : started(start()) {}
    ~ChatApp() { feed->close(); }
    ChatApp(const ChatApp&) = delete;
    ChatApp& operator=(const ChatApp&) = delete;

    testing::StartedApp::Start start() {
        // The program's own idle limit: a quiet feed is not read again while the test waits, which
        // would say "Connecting…" beside the message.
        return {.idle = PinnedSession::kIdleTimeout, .more = [this](testing::StartedApp& app) {
                    app.service.reply("POST", kStreamPath + "/join",
                                      test::ScriptedReply::json(200, R"({"accessToken":"acc","mode":"chat"})"));
                    app.service.handle("GET", kStreamPath + "/events", [feed = feed](const test::RecordedRequest&) {
                        test::ScriptedReply reply;
                        reply.contentType = "text/event-stream";
                        reply.feed = feed;
                        return reply;
                    });
                    const std::string note = "/api/note/" + test::kFullToken;
                    app.service.reply("GET", note + "?meta=1",
                                      test::ScriptedReply::json(200, R"({"maxViews":3,"viewCount":0,"hasPassword":true})"));
                    app.service.reply("GET", note, test::ScriptedReply::json(200, sealedNote("right")));
                    Dependencies& dependencies = app.fakes.context.dependencies;
                    dependencies.set(ServiceSession::over(app.service.origin(), app.session));
                    dependencies.set(CryptoEngine::live());
                    dependencies.set(StreamHistoryClient::live(data.path()));
                    dependencies.set(Sleep::liveValue());
                }};
    }

    // Signed in from the keyboard once Orca reads the sign-in screen.
    bool signedIn(testing::OrcaLog& orca) {
        LoginView* login = started.signInScreenWithTheBridgeOn();
        if (!login) return false;
        TessarinApp& app = *started.app;
        const std::size_t from = orca.mark();
        return type({"--focus", std::to_string(app.window().winId()), testing::clickAt(*login->usernameField())}) &&
               testing::spinOnX(kPatience, [&] { return orca.said(from, "Username"); }) &&
               type({"ada", "Tab", "pw", "Return"}) &&
               testing::spinOnX(kPatience, [&] { return app.window().findChild<MainTabView*>() != nullptr; });
    }

    // Signed in, then the stream's link opened: until its chat listens and Orca has said the
    // message field, clicked.
    bool watchingChat(testing::OrcaLog& orca) {
        if (!signedIn(orca)) return false;
        TessarinApp& app = *started.app;
        const std::size_t opened = orca.mark();
        app.handleURL(std::string(build::kWebOrigin) + "/stream/" + test::kFullToken);
        if (!testing::spinOnX(kPatience, [&] {
                watch = shown<StreamWatchView>();
                return watch && watch->composeBar()->isVisible() && askedFor(started.service, "GET", kStreamPath + "/events");
            })) {
            return false;
        }
        QLineEdit& field = *watch->composeBar()->field();
        const std::size_t from = orca.mark();
        // The status line's "Live" said too, so that what follows is the message alone.
        return type({"--focus", std::to_string(watch->window()->winId()), testing::clickAt(field)}) &&
               testing::spinOnX(kPatience, [&] {
                   return QApplication::focusWidget() == &field && orca.said(from, "Message") && orca.said(opened, "Live");
               });
    }

    // Keys from another X client, as a keyboard types them ("Tab", "click:x,y", plain text).
    bool type(const std::vector<std::string>& words) { return testing::typedOnX(words, kPatience); }

    // Made before the app, which reads them; the feed closed before the app goes.
    std::shared_ptr<test::EventFeed> feed = std::make_shared<test::EventFeed>();
    testing::TempFolder data;
    testing::StartedApp started;
    StreamWatchView* watch = nullptr;
};

// A message from someone else arrives while the user is in the message field: Orca says who sent
// it and what it says, the focus stays in the field, and the link's secret is never said.
TEST(OrcaOnX, AChatMessageArrivingIsSpokenWithTheFocusLeftInTheMessageField) {
    if (!withOrca()) GTEST_SKIP() << "needs tests/accessibility/run-with-orca.sh inside run-with-atspi.sh on run-on-x.sh";
    testing::OrcaLog orca;
    ChatApp chat;
    ASSERT_TRUE(chat.watchingChat(orca)) << "Orca said:" << orca.describe();
    QLineEdit& field = *chat.watch->composeBar()->field();

    const std::size_t from = orca.mark();
    chat.feed->push("id: 1\ndata: " + test::sealedData(1, "Deploy done", test::kSecret, "bob") + "\n\n");
    EXPECT_TRUE(testing::spinOnX(kPatience, [&] { return orca.said(from, "bob: Deploy done"); }))
        << "the message not said; Orca said:" << orca.describe(from);
    EXPECT_EQ(QApplication::focusWidget(), &field) << "the message took the focus from the message field";
    // A focus moved away is said by the control it lands on, the sheet it is in before a message:
    // nothing was said but the message.
    for (std::size_t i = from; i < orca.spoken().size(); ++i) {
        EXPECT_EQ(notice(orca.spoken()[i]), "bob: Deploy done") << orca.describe(from);
    }
    for (const std::string& sentence : orca.spoken()) {
        EXPECT_EQ(sentence.find(test::kSecret), std::string::npos) << "the link's secret said: '" << sentence << "'";
    }
}

// What Orca said of a burst from alice2: the messages said whole, by number, and those counted.
struct BurstHeard {
    std::vector<int> whole;
    int counted = 0;
    std::vector<std::string> others;

    explicit BurstHeard(const std::vector<std::string>& sentences) {
        static const std::regex message(R"(alice2: hey (\d+))");
        static const std::regex count(R"((\d+) new messages from alice2)");
        for (const std::string& sentence : sentences) {
            const std::string said = notice(sentence);
            if (said.empty()) others.push_back(sentence);
            std::istringstream lines(said);
            for (std::string line; std::getline(lines, line);) {
                std::smatch match;
                if (std::regex_match(line, match, message)) {
                    whole.push_back(std::stoi(match[1]));
                } else if (std::regex_match(line, match, count)) {
                    counted += std::stoi(match[1]);
                } else {
                    others.push_back(line);
                }
            }
        }
    }
    int heard() const { return static_cast<int>(whole.size()) + counted; }
};

// Ten messages 50 ms apart, faster than a reader says them: each is said once, alone and in order,
// or counted with its sender, and none twice.
TEST(OrcaOnX, ABurstOfMessagesIsSaidOnceEachInOrderOrCounted) {
    if (!withOrca()) GTEST_SKIP() << "needs tests/accessibility/run-with-orca.sh inside run-with-atspi.sh on run-on-x.sh";
    testing::OrcaLog orca;
    ChatApp chat;
    ASSERT_TRUE(chat.watchingChat(orca)) << "Orca said:" << orca.describe();

    const std::size_t from = orca.mark();
    for (int i = 1; i <= 10; ++i) {
        chat.feed->push("id: " + std::to_string(i) + "\ndata: " +
                        test::sealedData(i, "hey " + std::to_string(i), test::kSecret, "alice2") + "\n\n");
        testing::spinOnX(50ms, [] { return false; });
    }
    const auto heard = [&] {
        return BurstHeard(std::vector<std::string>(orca.spoken().begin() + static_cast<std::ptrdiff_t>(from),
                                                   orca.spoken().end()));
    };
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return heard().heard() >= 10; }))
        << "the burst not all said; Orca said:" << orca.describe(from);
    // Orca takes the app's events in order: once it has said a later message, it has said all
    // it would of the burst.
    const std::size_t burst = orca.mark();
    chat.feed->push("id: 11\ndata: " + test::sealedData(11, "done", test::kSecret, "bob") + "\n\n");
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return orca.said(burst, "bob: done"); })) << orca.describe(from);

    const BurstHeard said(std::vector<std::string>(orca.spoken().begin() + static_cast<std::ptrdiff_t>(from),
                                                   orca.spoken().begin() + static_cast<std::ptrdiff_t>(burst)));
    EXPECT_EQ(said.heard(), 10) << "each once, or counted:" << orca.describe(from);
    EXPECT_TRUE(std::is_sorted(said.whole.begin(), said.whole.end()) &&
                std::adjacent_find(said.whole.begin(), said.whole.end()) == said.whole.end())
        << "in order, none twice:" << orca.describe(from);
    EXPECT_TRUE(said.others.empty()) << "said beside the messages:" << orca.describe(from);
    EXPECT_EQ(QApplication::focusWidget(), chat.watch->composeBar()->field());
}

// A wrong password on a note's reveal sheet is said each time it is refused, the second and
// third time too, though the message on the screen stays the same.
TEST(OrcaOnX, EachWrongNotePasswordIsSpoken) {
    if (!withOrca()) GTEST_SKIP() << "needs tests/accessibility/run-with-orca.sh inside run-with-atspi.sh on run-on-x.sh";
    testing::OrcaLog orca;
    ChatApp app;
    ASSERT_TRUE(app.signedIn(orca)) << "Orca said:" << orca.describe();
    app.started.app->handleURL(std::string(build::kWebOrigin) + "/note/" + test::kFullToken);
    NoteRevealView* reveal = nullptr;
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] {
        reveal = shown<NoteRevealView>();
        return reveal != nullptr && reveal->passwordField()->isVisible();
    })) << "the reveal sheet does not ask for the password";
    QLineEdit& field = *reveal->passwordField()->editor();
    std::size_t from = orca.mark();
    ASSERT_TRUE(app.type({"--focus", std::to_string(reveal->window()->winId()), testing::clickAt(field)}));
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return QApplication::focusWidget() == &field; }));

    const std::string message(NoteRevealFeature::kDecryptionFailedMessage);
    for (int tries = 1; tries <= 3; ++tries) {
        from = orca.mark();
        ASSERT_TRUE(app.type({"wrong", "Return"}));
        EXPECT_TRUE(testing::spinOnX(kPatience, [&] { return orca.said(from, message); }))
            << "try " << tries << " not said; Orca said:" << orca.describe(from);
    }
    EXPECT_EQ(reveal->errorBanner()->message().toStdString(), message);
}

StreamCreatedView* shownCreatedView() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        if (auto* created = window->findChild<StreamCreatedView*>(); created && created->isVisible()) return created;
    }
    return nullptr;
}

// The sentences since `from` that hold `secret`.
std::string saying(testing::OrcaLog& orca, std::size_t from, const std::string& secret) {
    std::string found;
    for (std::size_t i = from; i < orca.spoken().size(); ++i) {
        if (orca.spoken()[i].find(secret) != std::string::npos) found += "\n  '" + orca.spoken()[i] + "'";
    }
    return found;
}

// A stream made: Orca says so and the control the focus is on, "Copy link", never the secret its
// link and command lines hold, nor as a window over the sheet closes; the link is said where the
// reader goes to it, Tab from there.
TEST(OrcaOnX, AStreamMadeSaysCopyLinkAndItsLinkOnlyWhereTheReaderGoes) {
    if (!withOrca()) GTEST_SKIP() << "needs tests/accessibility/run-with-orca.sh inside run-with-atspi.sh on run-on-x.sh";
    testing::OrcaLog orca;
    ChatApp chat;
    ASSERT_TRUE(chat.signedIn(orca)) << "Orca said:" << orca.describe();
    const PendingStream made{std::string(32, 'c'), "Zq8wXv3N" + std::string(24, 'y')};

    const auto streams = [&](StreamsTabFeature::Action action) {
        chat.started.app->store().send(AppFeature::Authenticated{MainTabFeature::StreamsTab{std::move(action)}});
    };
    // The sheet up first, as a user has it before the stream is made.
    std::size_t from = orca.mark();
    streams(StreamsTabFeature::CreateTapped{});
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return orca.said(from, "New Stream dialog"); })) << orca.describe(from);
    from = orca.mark();
    streams(StreamsTabFeature::StreamCreate{
        StreamCreateFeature::Binding::set(&StreamCreateFeature::State::createdStream, std::optional<PendingStream>(made))});
    StreamCreatedView* created = nullptr;
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] {
        created = shownCreatedView();
        return created && QApplication::focusWidget() == created->linkRow();
    })) << "the made stream's link has not the keyboard";
    EXPECT_TRUE(testing::spinOnX(kPatience, [&] { return orca.said(from, "Copy link"); })) << orca.describe(from);
    EXPECT_TRUE(testing::spinOnX(kPatience, [&] { return orca.said(from, "Stream Created. The link is ready."); }))
        << orca.describe(from);
    EXPECT_EQ(saying(orca, 0, made.secret), "") << "the secret said as the stream was made";

    // A window over the sheet, closed: the sheet comes back as the control it left, once.
    from = orca.mark();
    QWidget* sheet = created->window();
    auto* over = new QDialog(sheet);
    over->setAttribute(Qt::WA_DeleteOnClose);
    over->setWindowTitle(QStringLiteral("Over the sheet"));
    over->open();
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return orca.said(from, "Over the sheet"); })) << orca.describe(from);
    const std::size_t closing = orca.mark();
    over->reject();
    ASSERT_TRUE(chat.type({"--focus", std::to_string(sheet->winId())}));
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return QApplication::focusWidget() == created->linkRow(); }));
    EXPECT_TRUE(testing::spinOnX(kPatience, [&] { return orca.said(closing, "Copy link"); })) << orca.describe(closing);
    EXPECT_EQ(saying(orca, 0, made.secret), "") << "the secret said as a window over the sheet closed";

    // Asked for: Tab to the link itself.
    from = orca.mark();
    ASSERT_TRUE(chat.type({"Tab"}));
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return QApplication::focusWidget() == created->linkRow()->readableLink(); }));
    // Orca passes over the link's "#", and Orca 43 says such a text without its last character.
    EXPECT_TRUE(testing::spinOnX(kPatience, [&] { return orca.said(from, made.secret.substr(0, made.secret.size() - 1)); }))
        << "the link not read where the reader went:" << orca.describe(from);
}

}  // namespace orca_stream_chat_test
}  // namespace
}  // namespace tess
