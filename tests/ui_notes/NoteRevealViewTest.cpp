#include "ui/notes/NoteRevealView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/api/APIClient.h"
#include "core/crypto/CryptoEngine.h"
#include "core/store/ManualExecutor.h"
#include "core/store/ScopedStore.h"
#include "core/store/Store.h"
#include "tests/ui_design/AccessibleEvents.h"
#include "tests/ui_notes/PlatformFakes.h"
#include "tests/ui_notes/QtTestApp.h"
#include "tests/ui_notes/ScreenPump.h"
#include "ui/design/TapTarget.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessErrorBanner.h"
#include "ui/design/TessPill.h"
#include "ui/design/TessTextField.h"
#include "ui/design/ScreenBar.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TextLabel.h"

namespace tess {
namespace {
namespace note_reveal_view_test {

using Feature = NoteRevealFeature;
using State = Feature::State;
using Face = NoteRevealView::Face;

const std::string kToken = "0123456789abcdef0123456789abcdeffedcba9876543210fedcba9876543210";

NoteMetaResponse meta(bool hasPassword, std::int64_t maxViews, std::int64_t viewCount,
                      std::optional<std::string> title = "Groceries") {
    return NoteMetaResponse{std::move(title), maxViews, viewCount, hasPassword};
}

NoteRevealResponse reply(std::string content, bool destroyed, std::optional<std::string> title = "Groceries") {
    return NoteRevealResponse{std::move(title), std::move(content), std::nullopt, std::nullopt, 2, 3, destroyed};
}

// Counts the service calls; answers at once. Replies reach the store only when the test drains
// the executor.
struct CountingService {
    struct Counts {
        std::mutex mutex;
        int meta = 0;
        int reveal = 0;
    };
    std::shared_ptr<Counts> counts = std::make_shared<Counts>();
    std::function<NoteMetaResponse()> metaAnswer = [] { return meta(false, 1, 0); };

    APIClient client() const {
        APIClient api = APIClient::unimplementedValue();
        api.getNoteMeta = [c = counts, answer = metaAnswer](const std::string&, std::stop_token) {
            {
                std::lock_guard lock(c->mutex);
                ++c->meta;
            }
            return answer();
        };
        api.revealNote = [c = counts](const std::string&, std::stop_token) {
            std::lock_guard lock(c->mutex);
            ++c->reveal;
            return reply("fetched", true);
        };
        return api;
    }
    int metaCalls() const {
        std::lock_guard lock(counts->mutex);
        return counts->meta;
    }
    int revealCalls() const {
        std::lock_guard lock(counts->mutex);
        return counts->reveal;
    }
};

// One presentation of the screen on its own store.
struct RevealScreen {
    explicit RevealScreen(State initial, const CountingService& service = CountingService()) {
        tess::testing::qtApp();
        Dependencies deps = Dependencies::test();
        deps.set<APIClient>(service.client());
        deps.set<CryptoEngine>(CryptoEngine::live());
        store = std::make_unique<Store<NoteRevealFeature::State, NoteRevealFeature::Action>>(std::move(initial), &Feature::reduce, deps, executor);
        view = std::make_unique<NoteRevealView>(ScopedStore(*store), pasteboard);
        view->resize(390, 760);
    }

    void show() { tess::testing::showScreen(*view); }

    // Lets every effect that finished deliver its action.
    void deliver() { tess::testing::deliverEffects(*store, *executor); }

    // A picture of the face as it is, and one in the dark look.
    void png(const std::string& name) {
        tess::testing::saveLightAndDarkPngs(*view, "note-reveal-" + name, "note-reveal-" + name + "-dark");
    }

    std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
    std::shared_ptr<tess::testing::RecordingPasteboard> pasteboard = std::make_shared<tess::testing::RecordingPasteboard>();
    std::unique_ptr<Store<NoteRevealFeature::State, NoteRevealFeature::Action>> store;
    std::unique_ptr<NoteRevealView> view;
};

State state(std::function<void(State&)> change = {}) {
    State s(kToken);
    if (change) change(s);
    return s;
}

TEST(NoteRevealView, ContentChoicePriority) {
    struct Row {
        const char* name;
        State state;
        Face face;
    };
    const std::vector<Row> rows = {
        {"nothing yet", state(), Face::background},
        {"loading beats everything", state([](State& s) {
             s.isLoadingMeta = true;
             s.revealed = reply("x", false);
             s.meta = meta(false, 1, 0);
             s.errorMessage = "e";
         }), Face::loading},
        {"revealed beats metadata and error", state([](State& s) {
             s.revealed = reply("x", false);
             s.meta = meta(false, 1, 0);
             s.errorMessage = "e";
         }), Face::revealed},
        {"metadata with an error is the pre-reveal face", state([](State& s) {
             s.meta = meta(true, 1, 0);
             s.errorMessage = "e";
         }), Face::preReveal},
        {"revealing changes nothing", state([](State& s) {
             s.meta = meta(true, 1, 0);
             s.isRevealing = true;
         }), Face::preReveal},
        {"error alone", state([](State& s) { s.errorMessage = "e"; }), Face::error},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NoteRevealView::faceFor(row.state), row.face);
    }
}

TEST(NoteRevealView, BackgroundBeforeTheFirstRequestThenSpinnerThenSummary) {
    CountingService service;
    RevealScreen screen(state(), service);
    EXPECT_EQ(screen.view->face(), Face::background);
    EXPECT_EQ(screen.view->navigationBar()->title(), "Reveal Note");
    screen.png("background");

    screen.show();  // appearing asks for the metadata
    EXPECT_EQ(screen.view->face(), Face::loading);
    screen.png("loading");

    screen.deliver();
    EXPECT_EQ(screen.view->face(), Face::preReveal);
    EXPECT_EQ(service.metaCalls(), 1);

    // Appearing again once the metadata are known asks for nothing.
    screen.view->hide();
    screen.show();
    screen.deliver();
    EXPECT_EQ(service.metaCalls(), 1);
}

TEST(NoteRevealView, SummaryWithoutPassword) {
    RevealScreen screen(state([](State& s) { s.meta = meta(false, 3, 1); }));
    screen.show();
    NoteRevealView& v = *screen.view;
    ASSERT_EQ(v.face(), Face::preReveal);
    EXPECT_EQ(v.summarySymbol()->symbol(), "eye.slash.fill");
    EXPECT_EQ(v.summaryTitle()->text(), "Groceries");
    EXPECT_FALSE(v.summaryTitle()->isHidden());
    EXPECT_EQ(v.viewsLeftPill()->label(), "Views Left");
    EXPECT_EQ(v.viewsLeftPill()->value(), "2");
    EXPECT_EQ(v.maxViewsPill()->label(), "Max Views");
    EXPECT_EQ(v.maxViewsPill()->value(), "3");
    EXPECT_FALSE(v.viewNote()->isHidden());
    EXPECT_EQ(v.viewNote()->text(), "Reading this note will use one view.");
    EXPECT_TRUE(v.passwordNote()->isHidden());
    EXPECT_FALSE(v.passwordField()->isVisible());
    EXPECT_FALSE(v.errorBanner()->isVisible());
    EXPECT_EQ(v.revealButton()->displayedTitle(), "REVEAL NOTE");
    screen.png("pre-reveal");
}

TEST(NoteRevealView, SummaryWithPasswordNegativeViewsLeftAndBanner) {
    RevealScreen screen(state([](State& s) {
        s.meta = meta(true, 2, 5, std::nullopt);
        s.errorMessage = std::string(Feature::kDecryptionFailedMessage);
        s.password = "typed";
    }));
    screen.show();
    NoteRevealView& v = *screen.view;
    ASSERT_EQ(v.face(), Face::preReveal);
    EXPECT_EQ(v.summarySymbol()->symbol(), "lock.fill");
    EXPECT_TRUE(v.summaryTitle()->isHidden());
    EXPECT_EQ(v.viewsLeftPill()->value(), "-3");
    EXPECT_FALSE(v.passwordNote()->isHidden());
    EXPECT_TRUE(v.viewNote()->isHidden());
    EXPECT_TRUE(v.passwordField()->isVisible());
    EXPECT_TRUE(v.passwordField()->isSecure());
    EXPECT_EQ(v.passwordField()->text(), "typed");
    EXPECT_TRUE(v.errorBanner()->isVisible());
    EXPECT_EQ(v.errorBanner()->message(), "Wrong password or corrupted note.");
    screen.png("pre-reveal-password-error");
}

TEST(NoteRevealView, AnEmptyTitleIsShownEmptyAndMarkupIsText) {
    RevealScreen empty(state([](State& s) { s.meta = meta(false, 1, 0, ""); }));
    empty.show();
    EXPECT_FALSE(empty.view->summaryTitle()->isHidden());
    EXPECT_EQ(empty.view->summaryTitle()->text(), "");

    RevealScreen markup(state([](State& s) { s.meta = meta(false, 1, 0, "<b>bold</b> <a href='x'>link</a>"); }));
    markup.show();
    EXPECT_EQ(markup.view->summaryTitle()->textFormat(), Qt::PlainText);
    EXPECT_EQ(markup.view->summaryTitle()->text(), "<b>bold</b> <a href='x'>link</a>");
}

TEST(NoteRevealView, TypingWritesThePasswordAndReturnReveals) {
    CountingService service;
    RevealScreen screen(state([](State& s) { s.meta = meta(true, 1, 0); }), service);
    screen.show();
    QLineEdit* editor = screen.view->passwordField()->editor();
    for (const char c : std::string("pw")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(c)));
        QApplication::sendEvent(editor, &press);
    }
    EXPECT_EQ(screen.store->state().password, "pw");

    emit editor->returnPressed();
    EXPECT_TRUE(screen.store->state().isRevealing);
    EXPECT_TRUE(screen.view->revealButton()->isLoading());
    screen.png("revealing");

    // While the request runs the button ignores taps and the return key starts nothing more.
    EXPECT_FALSE(screen.view->revealButton()->tap());
    emit editor->returnPressed();
    screen.deliver();
    EXPECT_EQ(service.revealCalls(), 1);
    EXPECT_EQ(screen.view->face(), Face::revealed);
}

TEST(NoteRevealView, AnEmptyRequiredPasswordShowsTheBannerAndSendsNothing) {
    CountingService service;
    RevealScreen screen(state([](State& s) { s.meta = meta(true, 1, 0); }), service);
    screen.show();
    EXPECT_TRUE(screen.view->revealButton()->tap());
    EXPECT_TRUE(screen.view->errorBanner()->isVisible());
    EXPECT_EQ(screen.view->errorBanner()->message(), "Please enter the password to reveal this note.");
    screen.deliver();
    EXPECT_EQ(service.revealCalls(), 0);
}

// Each try refused shows its error anew, and a screen reader says it each time, the same
// message too (a second wrong password changes nothing else on the screen).
TEST(NoteRevealView, EachRefusedTrysErrorIsSaidAgain) {
    struct Case {
        const char* name;
        std::string password;
        std::string_view message;
    };
    const std::vector<Case> cases = {
        {"no password", "", Feature::kPasswordRequiredMessage},
        {"a wrong password for a note already fetched", "wrong", Feature::kDecryptionFailedMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tess::testing::AccessibleEvents events;
        const EncryptedPayload sealed = CryptoEngine::live().encryptNote("milk", Feature::secretOf(kToken), "right");
        RevealScreen screen(state([&](State& s) {
            s.meta = meta(true, 3, 1);
            s.password = c.password;
            s.undecryptedReply = NoteRevealResponse{"Groceries", "", sealed.encryptedContent, sealed.iv, 1, 3, false};
        }));
        screen.show();
        const std::size_t from = events.mark();
        const QString message = QString::fromUtf8(c.message.data(), static_cast<qsizetype>(c.message.size()));
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(screen.view->revealButton()->tap());
            QApplication::processEvents();
        }
        EXPECT_EQ(screen.view->errorBanner()->message(), message);
        EXPECT_EQ(events.spoken(from), QStringList({message, message, message})) << events.describe(from);
    }
}

TEST(NoteRevealView, RevealedNoteWithViewsRemainingShowsTheDecryptedText) {
    RevealScreen screen(state([](State& s) {
        s.meta = meta(false, 3, 1);
        s.revealed = reply("ignored plain content", false);
        s.decryptedContent = "Milk, eggs,\nand a very long line that has to wrap over more than one line of the screen.";
    }));
    screen.show();
    NoteRevealView& v = *screen.view;
    ASSERT_EQ(v.face(), Face::revealed);
    EXPECT_EQ(v.statusSymbol()->symbol(), "eye");
    EXPECT_EQ(v.statusText()->text(), "1 views remaining");
    EXPECT_EQ(v.revealedTitle()->text(), "Groceries");
    EXPECT_EQ(v.noteText()->text().toStdString(), *screen.store->state().decryptedContent);
    EXPECT_EQ(v.copySymbol()->symbol(), "doc.on.doc");
    screen.png("revealed");
}

TEST(NoteRevealView, DestroyedNoteCopiesItsTextAndKeepsTheCheckMark) {
    RevealScreen screen(state([](State& s) {
        s.meta = meta(false, 1, 0);
        s.revealed = reply("plain <i>content</i>", true, std::nullopt);
    }));
    screen.show();
    NoteRevealView& v = *screen.view;
    ASSERT_EQ(v.face(), Face::revealed);
    EXPECT_EQ(v.statusSymbol()->symbol(), "flame.fill");
    EXPECT_EQ(v.statusText()->text(), "Note destroyed");
    EXPECT_TRUE(v.revealedTitle()->isHidden());
    EXPECT_EQ(v.noteText()->text(), "plain <i>content</i>");
    EXPECT_EQ(v.noteText()->textFormat(), Qt::PlainText);
    screen.png("revealed-destroyed");

    const State before = screen.store->state();
    EXPECT_TRUE(v.contentBlock()->tap());
    ASSERT_EQ(screen.pasteboard->copies.size(), 1u);
    EXPECT_EQ(screen.pasteboard->copies[0].text, "plain <i>content</i>");
    EXPECT_FALSE(screen.pasteboard->copies[0].options.expiresAfter.has_value());
    EXPECT_TRUE(screen.pasteboard->copies[0].options.isSecret);
    EXPECT_TRUE(v.contentCopied());
    EXPECT_EQ(v.copySymbol()->symbol(), "checkmark");
    EXPECT_TRUE(screen.store->state() == before);  // copying is the screen's own business
    screen.png("revealed-copied");

    EXPECT_TRUE(v.contentBlock()->tap());
    EXPECT_EQ(screen.pasteboard->copies.size(), 2u);
    EXPECT_EQ(v.copySymbol()->symbol(), "checkmark");

    // A new presentation starts without the check mark.
    RevealScreen again(state([](State& s) {
        s.meta = meta(false, 1, 0);
        s.revealed = reply("plain", true);
    }));
    again.show();
    EXPECT_EQ(again.view->copySymbol()->symbol(), "doc.on.doc");
}

TEST(NoteRevealView, AFailedMetadataLoadShowsOnlyTheError) {
    CountingService service;
    service.metaAnswer = []() -> NoteMetaResponse { throw TessAPIError::gone("Note not found or already destroyed"); };
    RevealScreen screen(state(), service);
    screen.show();
    EXPECT_EQ(screen.view->face(), Face::loading);
    screen.deliver();
    ASSERT_EQ(screen.view->face(), Face::error);
    EXPECT_EQ(screen.view->errorText()->text(), "Note not found or already destroyed");
    screen.png("error");
}

TEST(NoteRevealView, AnInvalidLinkIsRefusedOnTheErrorFace) {
    CountingService service;
    State bad("not-a-token");
    RevealScreen screen(bad, service);
    screen.show();
    screen.deliver();
    ASSERT_EQ(screen.view->face(), Face::error);
    EXPECT_EQ(screen.view->errorText()->text().toStdString(), Feature::kInvalidTokenMessage);
    EXPECT_EQ(service.metaCalls(), 0);
    screen.png("invalid-link");
}

}  // namespace note_reveal_view_test
}  // namespace
}  // namespace tess
