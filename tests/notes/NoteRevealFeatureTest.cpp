#include "core/notes/NoteRevealFeature.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/api/APIClient.h"
#include "core/crypto/CryptoEngine.h"
#include "core/store/Gate.h"
#include "core/store/TestStore.h"
#include "tests/support/GTestFailure.h"

namespace tess {
namespace {
namespace note_reveal_feature_test {

using Feature = NoteRevealFeature;
using State = Feature::State;
using Action = Feature::Action;
using Store = TestStore<State, Action>;

const std::string kTokenId = "0123456789abcdef0123456789abcdef";
const std::string kSecret = "fedcba9876543210fedcba9876543210";
const std::string kToken = kTokenId + kSecret;

NoteMetaResponse meta(bool hasPassword, std::optional<std::string> title = "Keys") {
    return NoteMetaResponse{std::move(title), 1, 0, hasPassword};
}

NoteRevealResponse plainReply(std::string content = "plain text") {
    return NoteRevealResponse{"Keys", std::move(content), std::nullopt, std::nullopt, 1, 1, true};
}

NoteRevealResponse sealedReply(const std::string& text, std::optional<std::string_view> password,
                               const std::string& secret = kSecret) {
    const EncryptedPayload sealed = CryptoEngine::live().encryptNote(text, secret, password);
    return NoteRevealResponse{"Keys", "", sealed.encryptedContent, sealed.iv, 1, 1, true};
}

Feature::MetaResponse metaOk(NoteMetaResponse value) {
    return {Result<NoteMetaResponse, TessAPIError>::success(std::move(value))};
}
Feature::MetaResponse metaFailed(TessAPIError error) {
    return {Result<NoteMetaResponse, TessAPIError>::failure(std::move(error))};
}
Feature::RevealResponse revealOk(NoteRevealResponse value) {
    return {Result<NoteRevealResponse, TessAPIError>::success(std::move(value))};
}
Feature::RevealResponse revealFailed(TessAPIError error) {
    return {Result<NoteRevealResponse, TessAPIError>::failure(std::move(error))};
}

// The summary after a reveal: the service counted the view the reply reports.
void viewUsed(State& s) {
    if (s.meta) s.meta->viewCount = 1;
}

// A service whose two note operations answer from scripted values and count their calls.
struct FakeNoteService {
    struct Shared {
        std::mutex mutex;
        std::vector<std::string> metaTokens;
        std::vector<std::string> revealTokens;
        std::function<NoteMetaResponse()> meta = [] { return NoteMetaResponse{}; };
        std::function<NoteRevealResponse()> reveal = [] { return NoteRevealResponse{}; };
        Gate revealGate;
        bool holdReveal = false;
    };
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();

    APIClient client() const {
        APIClient api = APIClient::unimplementedValue();
        api.getNoteMeta = [s = shared](const std::string& token, std::stop_token) {
            std::function<NoteMetaResponse()> answer;
            {
                std::lock_guard lock(s->mutex);
                s->metaTokens.emplace_back(token);
                answer = s->meta;
            }
            return answer();
        };
        api.revealNote = [s = shared](const std::string& token, std::stop_token) {
            std::function<NoteRevealResponse()> answer;
            bool hold = false;
            {
                std::lock_guard lock(s->mutex);
                s->revealTokens.emplace_back(token);
                answer = s->reveal;
                hold = s->holdReveal;
            }
            if (hold) s->revealGate.wait();
            return answer();
        };
        return api;
    }

    std::size_t revealCount() const {
        std::lock_guard lock(shared->mutex);
        return shared->revealTokens.size();
    }
    std::size_t metaCount() const {
        std::lock_guard lock(shared->mutex);
        return shared->metaTokens.size();
    }
};

Dependencies depsWith(const FakeNoteService& service, CryptoEngine crypto = CryptoEngine::live()) {
    Dependencies deps = Dependencies::test();
    deps.set<APIClient>(service.client());
    deps.set<CryptoEngine>(std::move(crypto));
    return deps;
}

State stateWith(std::optional<NoteMetaResponse> m, std::string password = "") {
    State state(kToken);
    state.meta = std::move(m);
    state.password = std::move(password);
    return state;
}

// --- loading the metadata ---------------------------------------------------------------------

TEST(NoteRevealFeature, AppearLoadsTheMetadataWithTheFullToken) {
    FakeNoteService service;
    service.shared->meta = [] { return meta(true); };
    Store store(State(kToken), &Feature::reduce, depsWith(service), test::gtestFailure());

    store.send(Feature::OnAppear{}, [](State& s) { s.isLoadingMeta = true; });
    store.receive(metaOk(meta(true)), [](State& s) {
        s.isLoadingMeta = false;
        s.meta = meta(true);
    });
    store.send(Feature::OnAppear{});  // metadata present: nothing happens
    store.finish();

    EXPECT_EQ(service.shared->metaTokens, std::vector<std::string>{kToken});
}

TEST(NoteRevealFeature, MetadataErrorsAreShownAndNotClearedByALaterSuccess) {
    struct Row {
        const char* name;
        std::function<NoteMetaResponse()> fails;
        std::string shown;
        TessAPIError carried;
    };
    const std::vector<Row> rows = {
        {"gone", [] () -> NoteMetaResponse { throw TessAPIError::gone("Note has been destroyed"); },
         "Note has been destroyed", TessAPIError::gone("Note has been destroyed")},
        {"not found", [] () -> NoteMetaResponse { throw TessAPIError::notFound(); }, "Not found.",
         TessAPIError::notFound()},
        {"undecodable", [] () -> NoteMetaResponse { throw TessAPIError::decodingError("Decode failed: x"); },
         "Unexpected response from server.", TessAPIError::decodingError("Decode failed: x")},
        {"transport", [] () -> NoteMetaResponse { throw std::runtime_error("Could not connect"); },
         "Could not connect", TessAPIError::networkError("Could not connect")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FakeNoteService service;
        service.shared->meta = row.fails;
        Store store(State(kToken), &Feature::reduce, depsWith(service), test::gtestFailure());
        store.send(Feature::OnAppear{}, [](State& s) { s.isLoadingMeta = true; });
        store.receive(metaFailed(row.carried), [&](State& s) {
            s.isLoadingMeta = false;
            s.errorMessage = row.shown;
        });
        store.send(metaOk(meta(false)), [](State& s) { s.meta = meta(false); });
    }
}

TEST(NoteRevealFeature, TwoAppearancesBeforeTheReplyLoadTwiceAndTheLastReplyWins) {
    FakeNoteService service;
    Store store(State(kToken), &Feature::reduce, depsWith(service), test::gtestFailure());
    // The metadata request is not guarded: each appearance before the reply asks again.
    store.send(Feature::OnAppear{}, [](State& s) { s.isLoadingMeta = true; });
    store.send(Feature::OnAppear{});
    store.receive(metaOk(NoteMetaResponse{}), [](State& s) {
        s.isLoadingMeta = false;
        s.meta = NoteMetaResponse{};
    });
    store.receive(metaOk(NoteMetaResponse{}));
    store.finish();
    EXPECT_EQ(service.metaCount(), 2u);
}

// --- the token check ------------------------------------------------------------------------

TEST(NoteRevealFeature, ATokenThatIsNotSixtyFourHexCharactersSendsNothing) {
    const std::vector<std::string> bad = {
        "",
        kToken.substr(0, 63),
        kToken + "0",
        kTokenId,
        kToken.substr(0, 63) + "g",
        kToken.substr(0, 62) + "\xc3\xa9",
        kTokenId + "/../../api/account/xx",
    };
    for (const auto& token : bad) {
        SCOPED_TRACE(token);
        Dependencies deps = Dependencies::test();
        deps.set<APIClient>(APIClient::unimplementedValue());  // any call of the service fails the test
        Store store(State(token), &Feature::reduce, deps, test::gtestFailure());
        store.send(Feature::OnAppear{}, [](State& s) { s.errorMessage = std::string(Feature::kInvalidTokenMessage); });
        store.send(Feature::RevealTapped{});
    }
}

TEST(NoteRevealFeature, TokenCheckAndSecret) {
    EXPECT_TRUE(Feature::isValidFullToken(kToken));
    EXPECT_TRUE(Feature::isValidFullToken("0123456789ABCDEF0123456789abcdef0123456789ABCDEF0123456789abcdef"));
    EXPECT_FALSE(Feature::isValidFullToken(std::string(64, ' ')));

    EXPECT_EQ(Feature::secretOf(kToken), kSecret);
    EXPECT_EQ(Feature::secretOf("abc"), "abc");
    EXPECT_EQ(Feature::secretOf(""), "");
    // Never splits a character, never throws.
    EXPECT_EQ(Feature::secretOf(std::string(40, 'a') + "\xc3\xa9"), std::string(31, 'a') + "\xc3\xa9");
    EXPECT_EQ(Feature::secretOf("\xff\xfe"), "\xff\xfe");
}

// --- the password gate ----------------------------------------------------------------------

TEST(NoteRevealFeature, PasswordGate) {
    struct Row {
        const char* name;
        std::optional<NoteMetaResponse> meta;
        std::string password;
        bool sends;
    };
    const std::vector<Row> rows = {
        {"metadata not loaded", std::nullopt, "", true},
        {"no password needed", meta(false), "", true},
        {"password needed, empty", meta(true), "", false},
        {"password needed, one blank", meta(true), " ", true},
        {"password needed, given", meta(true), "hunter2", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FakeNoteService service;
        service.shared->reveal = [] { return plainReply(); };
        State initial = stateWith(row.meta, row.password);
        initial.errorMessage = "earlier error";
        Store store(initial, &Feature::reduce, depsWith(service), test::gtestFailure());
        if (!row.sends) {
            store.send(Feature::RevealTapped{}, [](State& s) {
                s.errorMessage = std::string(Feature::kPasswordRequiredMessage);
            });
            store.finish();
            EXPECT_EQ(service.revealCount(), 0u);
            continue;
        }
        store.send(Feature::RevealTapped{}, [](State& s) {
            s.isRevealing = true;
            s.errorMessage.reset();
        });
        store.receive(revealOk(plainReply()), [](State& s) {
            s.isRevealing = false;
            viewUsed(s);
            s.revealed = plainReply();
        });
        store.finish();
        EXPECT_EQ(service.shared->revealTokens, std::vector<std::string>{kToken});
    }
}

// --- decryption -----------------------------------------------------------------------------

TEST(NoteRevealFeature, RepliesWithBothOneOrNeitherEncryptedField) {
    const NoteRevealResponse sealed = sealedReply("the secret text", std::nullopt);
    NoteRevealResponse onlyContent = sealed;
    onlyContent.iv.reset();
    onlyContent.content = "fallback";
    NoteRevealResponse onlyIv = sealed;
    onlyIv.encryptedContent.reset();
    NoteRevealResponse emptyCipher = sealed;
    emptyCipher.encryptedContent = "";

    struct Row {
        const char* name;
        NoteRevealResponse reply;
        std::optional<std::string> decrypted;  // expected decryptedContent
        bool decryptionFails;
        std::optional<std::string> shown;       // the note's text the screen shows
    };
    const std::vector<Row> rows = {
        {"both fields", sealed, "the secret text", false, "the secret text"},
        {"only encryptedContent", onlyContent, std::nullopt, false, "fallback"},
        {"only iv", onlyIv, std::nullopt, false, ""},
        {"neither", plainReply("as is"), std::nullopt, false, "as is"},
        {"empty encryptedContent", emptyCipher, std::nullopt, true, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FakeNoteService service;
        service.shared->reveal = [r = row.reply] { return r; };
        Store store(stateWith(meta(false)), &Feature::reduce, depsWith(service), test::gtestFailure());
        store.send(Feature::RevealTapped{}, [](State& s) { s.isRevealing = true; });
        store.receive(revealOk(row.reply), [&](State& s) {
            s.isRevealing = false;
            viewUsed(s);
            if (row.decryptionFails) {
                s.errorMessage = std::string(Feature::kDecryptionFailedMessage);
                s.undecryptedReply = row.reply;
            } else {
                s.revealed = row.reply;
                s.decryptedContent = row.decrypted;
            }
        });
        EXPECT_EQ(store.state().noteText(), row.shown);
    }
}

TEST(NoteRevealFeature, NoDecryptionIsTriedWithoutBothFields) {
    FakeNoteService service;
    NoteRevealResponse reply = plainReply();
    reply.encryptedContent = "00";
    service.shared->reveal = [reply] { return reply; };
    CryptoEngine crypto = CryptoEngine::live();
    crypto.decryptNote = [](const EncryptedPayload&, std::string_view, std::optional<std::string_view>) -> std::string {
        ADD_FAILURE() << "decryptNote called";
        return {};
    };
    Store store(State(kToken), &Feature::reduce, depsWith(service, crypto), test::gtestFailure());
    store.send(Feature::RevealTapped{}, [](State& s) { s.isRevealing = true; });
    store.receive(revealOk(reply), [&](State& s) {
        s.isRevealing = false;
        s.revealed = reply;
    });
}

TEST(NoteRevealFeature, DecryptsWithTheLastHalfOfTheTokenAndTheBlankPassword) {
    FakeNoteService service;
    const NoteRevealResponse reply = sealedReply("under a blank", " ");
    service.shared->reveal = [reply] { return reply; };
    Store store(stateWith(meta(true), " "), &Feature::reduce, depsWith(service), test::gtestFailure());
    store.send(Feature::RevealTapped{}, [](State& s) { s.isRevealing = true; });
    store.receive(revealOk(reply), [&](State& s) {
        s.isRevealing = false;
        viewUsed(s);
        s.revealed = reply;
        s.decryptedContent = "under a blank";
    });
}

TEST(NoteRevealFeature, APasswordForANoteWithoutOneFailsToDecrypt) {
    FakeNoteService service;
    const NoteRevealResponse reply = sealedReply("no password here", std::nullopt);
    service.shared->reveal = [reply] { return reply; };
    Store store(stateWith(meta(false), "extra"), &Feature::reduce, depsWith(service), test::gtestFailure());
    store.send(Feature::RevealTapped{}, [](State& s) { s.isRevealing = true; });
    store.receive(revealOk(reply), [&](State& s) {
        s.isRevealing = false;
        viewUsed(s);
        s.errorMessage = std::string(Feature::kDecryptionFailedMessage);
        s.undecryptedReply = reply;
    });
}

TEST(NoteRevealFeature, WrongPasswordThenRightPasswordUsesExactlyOneRevealRequest) {
    FakeNoteService service;
    const NoteRevealResponse reply = sealedReply("launch codes", "right");
    service.shared->reveal = [reply] { return reply; };
    Store store(stateWith(meta(true), "wrong"), &Feature::reduce, depsWith(service), test::gtestFailure());

    store.send(Feature::RevealTapped{}, [](State& s) { s.isRevealing = true; });
    store.receive(revealOk(reply), [&](State& s) {
        s.isRevealing = false;
        viewUsed(s);
        s.errorMessage = std::string(Feature::kDecryptionFailedMessage);
        s.undecryptedReply = reply;
    });
    // Still wrong: decrypted on the device again, nothing sent.
    store.send(Feature::RevealTapped{}, [](State& s) { s.errorMessage = std::string(Feature::kDecryptionFailedMessage); });
    // Cleared password: the gate refuses before trying.
    store.send(Feature::Binding::set(&State::password, ""), [](State& s) { s.password = ""; });
    store.send(Feature::RevealTapped{}, [](State& s) { s.errorMessage = std::string(Feature::kPasswordRequiredMessage); });
    store.send(Feature::Binding::set(&State::password, "right"), [](State& s) { s.password = "right"; });
    store.send(Feature::RevealTapped{}, [&](State& s) {
        s.errorMessage.reset();
        s.revealed = reply;
        s.decryptedContent = "launch codes";
        s.undecryptedReply.reset();
    });
    store.finish();
    EXPECT_EQ(service.revealCount(), 1u);
}

// --- a reply that did not decrypt outlives its sheet ---------------------------------------------

// The link opened again after a sheet kept `reply` (sealed with "right"): the summary `shown` and
// the reply come back at once with nothing sent, and the right password opens it on the device.
void reopenWithTheRightPassword(const Dependencies& app, const NoteRevealResponse& reply, const NoteMetaResponse& shown) {
    Store sheet(State(kToken), &Feature::reduce, app, test::gtestFailure());
    sheet.send(Feature::OnAppear{}, [&](State& s) {
        s.meta = shown;
        s.undecryptedReply = reply;
    });
    sheet.send(Feature::Binding::set(&State::password, "right"), [](State& s) { s.password = "right"; });
    sheet.send(Feature::RevealTapped{}, [&](State& s) {
        s.revealed = reply;
        s.decryptedContent = "launch codes";
        s.undecryptedReply.reset();
    });
    sheet.finish();
}

TEST(NoteRevealFeature, AReplyThatDidNotDecryptOutlivesItsSheetUntilItIsRead) {
    FakeNoteService service;
    service.shared->meta = [] { return meta(true); };
    const NoteRevealResponse reply = sealedReply("launch codes", "right");
    service.shared->reveal = [reply] { return reply; };
    const Dependencies app = depsWith(service);   // every sheet of one app shares its memory
    NoteMetaResponse after = meta(true);
    after.viewCount = 1;   // the reveal used up the only view
    const auto loaded = [](State& s) {
        s.isLoadingMeta = false;
        s.meta = meta(true);
    };
    {
        Store sheet(State(kToken), &Feature::reduce, app, test::gtestFailure());
        sheet.send(Feature::OnAppear{}, [](State& s) { s.isLoadingMeta = true; });
        sheet.receive(metaOk(meta(true)), loaded);
        sheet.send(Feature::Binding::set(&State::password, "wrong"), [](State& s) { s.password = "wrong"; });
        sheet.send(Feature::RevealTapped{}, [](State& s) { s.isRevealing = true; });
        sheet.receive(revealOk(reply), [&](State& s) {
            s.isRevealing = false;
            s.meta = after;
            s.errorMessage = std::string(Feature::kDecryptionFailedMessage);
            s.undecryptedReply = reply;
        });
        sheet.finish();
    }
    reopenWithTheRightPassword(app, reply, after);
    EXPECT_EQ(service.metaCount(), 1u);
    EXPECT_EQ(service.revealCount(), 1u);

    // Read, it is let go: the link opens as any other, as does another note's meanwhile.
    for (const std::string& token : {kToken, std::string(kTokenId.rbegin(), kTokenId.rend()) + kSecret}) {
        Store sheet(State(token), &Feature::reduce, app, test::gtestFailure());
        sheet.send(Feature::OnAppear{}, [](State& s) { s.isLoadingMeta = true; });
        sheet.receive(metaOk(meta(true)), loaded);
        sheet.finish();
    }
    EXPECT_EQ(service.metaCount(), 3u);
}

TEST(NoteRevealFeature, AReplyKeptBeforeTheMetadataCameIsShownWithItsOwnCounts) {
    FakeNoteService service;
    service.shared->meta = [] { return meta(true); };
    const NoteRevealResponse reply = sealedReply("launch codes", "right");
    service.shared->reveal = [reply] { return reply; };
    const Dependencies app = depsWith(service);
    {   // revealed before the metadata arrived, with the wrong password
        Store sheet(stateWith(std::nullopt, "wrong"), &Feature::reduce, app, test::gtestFailure());
        sheet.send(Feature::RevealTapped{}, [](State& s) { s.isRevealing = true; });
        sheet.receive(revealOk(reply), [&](State& s) {
            s.isRevealing = false;
            s.errorMessage = std::string(Feature::kDecryptionFailedMessage);
            s.undecryptedReply = reply;
        });
        sheet.finish();
    }
    // The reply's own counts, for a note that did not open without a password.
    reopenWithTheRightPassword(app, reply, NoteMetaResponse{"Keys", 1, 1, true});
    EXPECT_EQ(service.metaCount(), 0u);
    EXPECT_EQ(service.revealCount(), 1u);
}

TEST(NoteRevealFeature, ASecondTapWhileRevealingStartsNothing) {
    FakeNoteService service;
    service.shared->holdReveal = true;
    service.shared->reveal = [] { return plainReply(); };
    Store store(stateWith(meta(false)), &Feature::reduce, depsWith(service), test::gtestFailure());

    store.send(Feature::RevealTapped{}, [](State& s) { s.isRevealing = true; });
    ASSERT_TRUE(service.shared->revealGate.waitForArrivals(1));
    store.send(Feature::RevealTapped{});
    service.shared->revealGate.open();
    store.receive(revealOk(plainReply()), [](State& s) {
        s.isRevealing = false;
        viewUsed(s);
        s.revealed = plainReply();
    });
    store.finish();
    EXPECT_EQ(service.revealCount(), 1u);
}

TEST(NoteRevealFeature, APasswordTypedWhileTheRequestRunsIsTheOneUsed) {
    FakeNoteService service;
    service.shared->holdReveal = true;
    const NoteRevealResponse reply = sealedReply("late password", "typed later");
    service.shared->reveal = [reply] { return reply; };
    Store store(stateWith(std::nullopt, "first"), &Feature::reduce, depsWith(service), test::gtestFailure());

    store.send(Feature::RevealTapped{}, [](State& s) { s.isRevealing = true; });
    ASSERT_TRUE(service.shared->revealGate.waitForArrivals(1));
    store.send(Feature::Binding::set(&State::password, "typed later"), [](State& s) { s.password = "typed later"; });
    service.shared->revealGate.open();
    store.receive(revealOk(reply), [&](State& s) {
        s.isRevealing = false;
        s.revealed = reply;
        s.decryptedContent = "late password";
    });
}

TEST(NoteRevealFeature, RevealErrorsShowTheirUserMessage) {
    struct Row {
        const char* name;
        std::function<NoteRevealResponse()> fails;
        TessAPIError carried;
        std::string shown;
    };
    const std::vector<Row> rows = {
        {"gone", [] () -> NoteRevealResponse { throw TessAPIError::gone("This note has been destroyed."); },
         TessAPIError::gone("This note has been destroyed."), "This note has been destroyed."},
        {"rate limited", [] () -> NoteRevealResponse { throw TessAPIError::rateLimited(); },
         TessAPIError::rateLimited(), "Too many requests. Please slow down."},
        {"server", [] () -> NoteRevealResponse { throw TessAPIError::serverError("Internal error"); },
         TessAPIError::serverError("Internal error"), "Internal error"},
        {"other", [] () -> NoteRevealResponse { throw std::runtime_error("Timed out"); },
         TessAPIError::networkError("Timed out"), "Timed out"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FakeNoteService service;
        service.shared->reveal = row.fails;
        Store store(stateWith(meta(false)), &Feature::reduce, depsWith(service), test::gtestFailure());
        store.send(Feature::RevealTapped{}, [](State& s) { s.isRevealing = true; });
        store.receive(revealFailed(row.carried), [&](State& s) {
            s.isRevealing = false;
            s.errorMessage = row.shown;
        });
    }
}

TEST(NoteRevealFeature, CopyAndDismissChangeNothing) {
    State initial = stateWith(meta(true), "pw");
    initial.revealed = plainReply();
    Store store(initial, &Feature::reduce, Dependencies::test(), test::gtestFailure());
    store.send(Feature::CopyContent{});
    store.send(Feature::Dismiss{});
}

TEST(NoteRevealFeature, StatesDifferingOnlyInPasswordDiffer) {
    EXPECT_NE(stateWith(std::nullopt, "a"), stateWith(std::nullopt, "b"));
}

}  // namespace note_reveal_feature_test
}  // namespace
}  // namespace tess
