#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/api/APIClient.h"
#include "core/crypto/CryptoEngine.h"
#include "core/crypto/CryptoError.h"
#include "core/foundation/Clock.h"
#include "core/foundation/Hex.h"
#include "core/notes/NoteComposeFeature.h"
#include "core/notes/NoteHistoryClient.h"
#include "core/store/EffectPool.h"
#include "core/store/Gate.h"
#include "core/store/ManualExecutor.h"
#include "core/store/Store.h"
#include "core/store/TestStore.h"
#include "tests/support/GTestFailure.h"

namespace tess {
namespace {
namespace note_compose_feature_test {

using Feature = NoteComposeFeature;
using State = Feature::State;
using Action = Feature::Action;
using Binding = Feature::Binding;
using Created = Feature::Created;
using CreateOutcome = Result<Created, TessAPIError>;
using SendOutcome = Result<std::monostate, TessAPIError>;

constexpr double kNow = 1765500000.25;
const std::string kTokenId = "3e7c3e7c3e7c3e7c3e7c3e7c3e7c3e7c";  // the cipher's test value
const std::string kSecret = "d51fd51fd51fd51fd51fd51fd51fd51f";

std::string hexOf(const std::string& text) {
    return hexEncode(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

CreateNoteResponse reply() { return CreateNoteResponse{true, "2026-03-01 00:00:00", "https://tessarin.net"}; }

// What the fakes saw; shared with effect threads.
struct Calls {
    std::mutex mutex;
    std::vector<CreateNoteRequest> requests;
    std::vector<std::optional<std::string>> passwords;
    std::vector<LocalNote> saved;
    std::vector<std::pair<std::string, std::optional<std::string>>> selfSends;
};

class ComposeTest : public ::testing::Test {
public:
    ComposeTest() { resetFakes(); }

    void resetFakes() {
        crypto = CryptoEngine::mock();
        api = APIClient::unimplementedValue();
        history = NoteHistoryClient::mock();
        crypto.encryptNote = [calls = calls, mock = CryptoEngine::mock()](std::string_view text, std::string_view secret,
                                                                          std::optional<std::string_view> password) {
            std::lock_guard lock(calls->mutex);
            calls->passwords.push_back(password ? std::optional<std::string>(*password) : std::nullopt);
            return mock.encryptNote(text, secret, password);
        };
        api.createNote = [calls = calls](const CreateNoteRequest& request, std::stop_token) {
            std::lock_guard lock(calls->mutex);
            calls->requests.push_back(request);
            return reply();
        };
        history.save = [calls = calls](const LocalNote& note, std::stop_token) {
            std::lock_guard lock(calls->mutex);
            calls->saved.push_back(note);
        };
    }

    Dependencies deps() const {
        Dependencies d = Dependencies::test();
        d.set(crypto);
        d.set(api);
        d.set(history);
        d.set(Clock{[] { return kNow; }});
        return d;
    }

    // The success the create effect reports for the note made from `draft`.
    static Feature::CreateResponse success(std::optional<std::string> title, std::int64_t maxViews = 1,
                                           std::optional<std::string> historyError = std::nullopt) {
        LocalNote local{kTokenId, kSecret, std::move(title), maxViews, "2026-03-01 00:00:00", kNow};
        return {CreateOutcome::success(Created{PendingNote{kTokenId, kSecret}, reply(), local, std::move(historyError)})};
    }

    std::shared_ptr<Calls> calls = std::make_shared<Calls>();
    CryptoEngine crypto = CryptoEngine::mock();
    APIClient api = APIClient::unimplementedValue();
    NoteHistoryClient history = NoteHistoryClient::mock();
};

TEST_F(ComposeTest, EmptyContentIsRefusedWithoutAnyRequest) {
    const std::vector<std::string> contents = {"", " ", " \n\t \r\n", "\u2028\u00a0", "\u3000"};
    for (const std::string& content : contents) {
        SCOPED_TRACE(content);
        State start;
        start.content = content;
        start.errorMessage = "Please log in to continue.";  // an older failure is replaced
        TestStore<State, Action> store(start, &Feature::reduce, deps(), test::gtestFailure());
        store.send(Feature::CreateTapped{}, [](State& s) { s.errorMessage = "Note content cannot be empty."; });
    }
    EXPECT_TRUE(calls->requests.empty());
}

TEST_F(ComposeTest, SendsTrimmedTextAndTitleWithThePasswordAsTyped) {
    struct Case {
        const char* name;
        std::string title;
        std::string content;
        std::string password;
        ExpiryOption expiry;
        NoteType noteType;
        std::int64_t maxViews;
        // expected
        std::string plaintext;
        std::optional<std::string> sentTitle;
        std::optional<std::string> usedPassword;
        std::size_t keys;
    };
    const std::vector<Case> cases = {
        {"plain", "", "hello", "", ExpiryOption::oneDay, NoteType::secure, 1, "hello", std::nullopt, std::nullopt, 7},
        {"content trimmed", "", " word\n", "", ExpiryOption::oneDay, NoteType::secure, 1, "word", std::nullopt,
         std::nullopt, 7},
        {"inner newlines kept", "", "\n a\n\nb \u2029", "", ExpiryOption::oneHour, NoteType::secure, 3, "a\n\nb",
         std::nullopt, std::nullopt, 7},
        {"title of spaces is none", "  \t ", "x", "", ExpiryOption::oneDay, NoteType::secure, 1, "x", std::nullopt,
         std::nullopt, 7},
        {"title trimmed of spaces only", " \nTitle\t ", "x", "", ExpiryOption::oneDay, NoteType::secure, 1, "x",
         "\nTitle", std::nullopt, 8},
        {"password of one space", "T", "x", " ", ExpiryOption::oneMonth, NoteType::pipe, 100, "x", "T", " ", 8},
        {"password untouched", "", "x", " pass word\n", ExpiryOption::oneWeek, NoteType::secure, 2, "x",
         std::nullopt, " pass word\n", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls->requests.clear();
        calls->passwords.clear();
        calls->saved.clear();
        TestStore<State, Action> store(State{}, &Feature::reduce, deps(), test::gtestFailure());
        store.send(Binding::set(&State::title, c.title), [&](State& s) { s.title = c.title; });
        store.send(Binding::set(&State::content, c.content), [&](State& s) { s.content = c.content; });
        store.send(Binding::set(&State::password, c.password), [&](State& s) { s.password = c.password; });
        store.send(Binding::set(&State::expiry, c.expiry), [&](State& s) { s.expiry = c.expiry; });
        store.send(Binding::set(&State::noteType, c.noteType), [&](State& s) { s.noteType = c.noteType; });
        store.send(Binding::set(&State::maxViews, c.maxViews), [&](State& s) { s.maxViews = c.maxViews; });
        store.send(Feature::CreateTapped{}, [](State& s) { s.isLoading = true; });
        store.receive(success(c.sentTitle, c.maxViews), [](State& s) {
            s.isLoading = false;
            s.createdNote = PendingNote{kTokenId, kSecret};
        });
        store.finish();

        ASSERT_EQ(calls->requests.size(), 1u);
        const CreateNoteRequest& request = calls->requests[0];
        EXPECT_EQ(request.tokenId, kTokenId);
        EXPECT_EQ(request.encryptedContent, hexOf(c.plaintext));
        EXPECT_EQ(request.iv, "6a2b6a2b6a2b6a2b6a2b6a2b");
        EXPECT_EQ(request.maxViews, c.maxViews);
        EXPECT_EQ(request.title, c.sentTitle);
        EXPECT_EQ(request.expiresIn, rawValue(c.expiry));
        EXPECT_EQ(request.noteType, rawValue(c.noteType));
        EXPECT_EQ(request.hasPassword, c.usedPassword.has_value());
        EXPECT_EQ(request.toJson().size(), c.keys);
        EXPECT_EQ(request.toJson().dump().find(kSecret), std::string::npos);
        EXPECT_EQ(calls->passwords, std::vector<std::optional<std::string>>{c.usedPassword});
        ASSERT_EQ(calls->saved.size(), 1u);
        EXPECT_EQ(calls->saved[0], (LocalNote{kTokenId, kSecret, c.sentTitle, c.maxViews, "2026-03-01 00:00:00", kNow}));
    }
}

TEST_F(ComposeTest, FailuresBecomeTheServiceErrorAndKeepTheForm) {
    struct Case {
        const char* name;
        std::function<void(ComposeTest&)> arrange;
        TessAPIError expected;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"service error passes unchanged",
         [](ComposeTest& t) {
             t.api.createNote = [](const CreateNoteRequest&, std::stop_token) -> CreateNoteResponse {
                 throw TessAPIError::notAuthenticated();
             };
         },
         TessAPIError::notAuthenticated(), "Please log in to continue."},
        {"cipher error becomes the server case with its text",
         [](ComposeTest& t) {
             t.crypto.generateTokenPair = []() -> TokenPair { throw CryptoError::randomGenerationFailed(); };
         },
         TessAPIError::serverError("Failed to generate secure random bytes."),
         "Failed to generate secure random bytes."},
        {"cipher error while encrypting",
         [](ComposeTest& t) {
             t.crypto.encryptNote = [](std::string_view, std::string_view,
                                       std::optional<std::string_view>) -> EncryptedPayload {
                 throw CryptoError::invalidHexString();
             };
         },
         TessAPIError::serverError("Invalid hex-encoded data."), "Invalid hex-encoded data."},
        {"anything else becomes the network case with its description",
         [](ComposeTest& t) {
             t.api.createNote = [](const CreateNoteRequest&, std::stop_token) -> CreateNoteResponse {
                 throw std::runtime_error("The network connection was lost.");
             };
         },
         TessAPIError::networkError("The network connection was lost."), "The network connection was lost."},
        {"something that is not an exception type",
         [](ComposeTest& t) {
             t.api.createNote = [](const CreateNoteRequest&, std::stop_token) -> CreateNoteResponse { throw 42; };
         },
         TessAPIError::networkError("An unknown error occurred."), "An unknown error occurred."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetFakes();
        history.save = [](const LocalNote&, std::stop_token) { ADD_FAILURE() << "nothing to save after a failure"; };
        c.arrange(*this);
        State start;
        start.title = "T";
        start.content = "secret words";
        start.password = "pw";
        start.errorMessage = "old";
        TestStore<State, Action> store(start, &Feature::reduce, deps(), test::gtestFailure());
        store.send(Feature::CreateTapped{}, [](State& s) {
            s.isLoading = true;
            s.errorMessage.reset();
        });
        store.receive(Feature::CreateResponse{CreateOutcome::failure(c.expected)}, [&](State& s) {
            s.isLoading = false;
            s.errorMessage = c.shown;
        });
    }
}

// The note exists, so its face shows with its link, the only copy of its secret now, and says so.
TEST_F(ComposeTest, AFailedHistoryWriteShowsTheCreatedNoteAndSaysItWasNotKept) {
    history.save = [](const LocalNote&, std::stop_token) { throw std::runtime_error("disk full"); };
    State start;
    start.content = "x";
    TestStore<State, Action> store(start, &Feature::reduce, deps(), test::gtestFailure());
    store.send(Feature::CreateTapped{}, [](State& s) { s.isLoading = true; });
    const std::string told =
        "This note could not be kept in the note history (disk full). Copy or share its link now: this device "
        "keeps no other copy of it.";
    store.receive(success(std::nullopt, 1, told), [&](State& s) {
        s.isLoading = false;
        s.createdNote = PendingNote{kTokenId, kSecret};
        s.historyError = told;
    });
}

TEST_F(ComposeTest, AnAcceptedNoteIsSavedEvenWhenTheStoreGoesAway) {
    Gate service;
    Gate saved;
    api.createNote = [service](const CreateNoteRequest&, std::stop_token) {
        service.wait();
        return reply();
    };
    history.save = [calls = calls, saved](const LocalNote& note, std::stop_token) {
        {
            std::lock_guard lock(calls->mutex);
            calls->saved.push_back(note);
        }
        saved.open();
    };
    auto executor = std::make_shared<ManualExecutor>();
    {
        State start;
        start.content = "only copy of the secret";
        Store<State, Action> store(start, &Feature::reduce, deps(), executor);
        store.send(Feature::CreateTapped{});
        ASSERT_TRUE(service.waitForArrivals());
    }  // e.g. signed out while the request was on its way: the effect is cancelled
    service.open();
    ASSERT_TRUE(saved.waitUntilOpen());
    executor->runUntilIdle();  // nothing is delivered to the store that is gone
    std::lock_guard lock(calls->mutex);
    ASSERT_EQ(calls->saved.size(), 1u);
    EXPECT_EQ(calls->saved[0].secret, kSecret);
}

TEST_F(ComposeTest, ACreationCancelledBeforeItsRequestWentOutSendsNothing) {
    Gate keys;
    crypto.generateTokenPair = [keys, mock = CryptoEngine::mock()] {
        keys.wait();
        return mock.generateTokenPair();
    };
    auto pool = std::make_shared<EffectPool>();
    auto executor = std::make_shared<ManualExecutor>();
    {
        State start;
        start.content = "never sent";
        Store<State, Action> store(start, &Feature::reduce, deps(), executor, {.pool = pool, .onEffectError = {}});
        store.send(Feature::CreateTapped{});
        ASSERT_TRUE(keys.waitForArrivals());
    }  // dismissed while the note was still being sealed
    keys.open();
    ASSERT_TRUE(pool->shutdown(std::chrono::seconds(30)));  // the body has ended
    std::lock_guard lock(calls->mutex);
    EXPECT_TRUE(calls->requests.empty());
    EXPECT_TRUE(calls->saved.empty());
}

TEST_F(ComposeTest, SendToDevicesStates) {
    api.selfSend = [calls = calls](const std::string& token, const std::optional<std::string>& title, std::stop_token) {
        std::lock_guard lock(calls->mutex);
        calls->selfSends.emplace_back(token, title);
    };
    State created;
    created.title = "  ";
    created.createdNote = PendingNote{kTokenId, kSecret};
    {
        TestStore<State, Action> store(created, &Feature::reduce, deps(), test::gtestFailure());
        store.send(Feature::SendToInbox{}, [](State& s) { s.isSendingToInbox = true; });
        store.receive(Feature::SendToInboxResponse{SendOutcome::success({})}, [](State& s) {
            s.isSendingToInbox = false;
            s.sentToInbox = true;
        });
    }
    ASSERT_EQ(calls->selfSends.size(), 1u);
    EXPECT_EQ(calls->selfSends[0].first, kTokenId + kSecret);
    EXPECT_EQ(calls->selfSends[0].second, std::optional<std::string>("  "));  // not trimmed

    // Without a title, none is sent.
    created.title.clear();
    {
        TestStore<State, Action> store(created, &Feature::reduce, deps(), test::gtestFailure());
        store.send(Feature::SendToInbox{}, [](State& s) { s.isSendingToInbox = true; });
        store.receive(Feature::SendToInboxResponse{SendOutcome::success({})}, [](State& s) {
            s.isSendingToInbox = false;
            s.sentToInbox = true;
        });
    }
    EXPECT_EQ(calls->selfSends.at(1).second, std::nullopt);
}

TEST_F(ComposeTest, AFailedSendReturnsToIdleSilently) {
    struct Case {
        const char* name;
        std::function<void()> fail;
        TessAPIError expected;
    };
    const std::vector<Case> cases = {
        {"service", [] { throw TessAPIError::rateLimited(); }, TessAPIError::rateLimited()},
        {"other", [] { throw std::runtime_error("offline"); }, TessAPIError::networkError("offline")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        api.selfSend = [fail = c.fail](const std::string&, const std::optional<std::string>&, std::stop_token) {
            fail();
        };
        State created;
        created.createdNote = PendingNote{kTokenId, kSecret};
        TestStore<State, Action> store(created, &Feature::reduce, deps(), test::gtestFailure());
        store.send(Feature::SendToInbox{}, [](State& s) { s.isSendingToInbox = true; });
        store.receive(Feature::SendToInboxResponse{SendOutcome::failure(c.expected)},
                      [](State& s) { s.isSendingToInbox = false; });
    }
}

TEST_F(ComposeTest, TwoSendsInARowBothGoAndTheFirstAnswerEndsSending) {
    api.selfSend = [](const std::string&, const std::optional<std::string>&, std::stop_token) {};
    State created;
    created.createdNote = PendingNote{kTokenId, kSecret};
    TestStore<State, Action> store(created, &Feature::reduce, deps(), test::gtestFailure());
    store.send(Feature::SendToInbox{}, [](State& s) { s.isSendingToInbox = true; });
    store.send(Feature::SendToInbox{});
    store.receive(Feature::SendToInboxResponse{SendOutcome::success({})}, [](State& s) {
        s.isSendingToInbox = false;
        s.sentToInbox = true;
    });
    store.receive(Feature::SendToInboxResponse{SendOutcome::success({})});
}

TEST_F(ComposeTest, SendWithoutCreatedNoteDoesNothing) {
    TestStore<State, Action> store(State{}, &Feature::reduce, deps(), test::gtestFailure());
    store.send(Feature::SendToInbox{});
}

TEST_F(ComposeTest, SheetFlagAndUpwardActions) {
    State created;
    created.createdNote = PendingNote{kTokenId, kSecret};
    TestStore<State, Action> store(created, &Feature::reduce, deps(), test::gtestFailure());
    store.send(Feature::ShowQR{}, [](State& s) { s.showingQR = true; });
    store.send(Feature::HideQR{}, [](State& s) { s.showingQR = false; });
    store.send(Feature::ShowQR{}, [](State& s) { s.showingQR = true; });
    store.send(Binding::set(&State::showingQR, false), [](State& s) { s.showingQR = false; });
    store.send(Feature::ShareNote{PendingNote{kTokenId, kSecret}});
    store.send(Feature::Dismiss{});
}

}  // namespace note_compose_feature_test
}  // namespace
}  // namespace tess
