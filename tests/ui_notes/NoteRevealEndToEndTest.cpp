#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <chrono>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/api/APIClient.h"
#include "core/api/PinnedSession.h"
#include "core/crypto/CryptoEngine.h"
#include "core/notes/NoteHistoryClient.h"
#include "core/notes/NoteRevealFeature.h"
#include "core/store/ManualExecutor.h"
#include "core/store/ScopedStore.h"
#include "core/store/Store.h"
#include "tests/notes/TempFolder.h"
#include "tests/support/TestPki.h"
#include "tests/support/StatefulService.h"
#include "tests/ui_notes/ComposeScreenFixture.h"
#include "tests/ui_notes/QtTestApp.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessErrorBanner.h"
#include "ui/design/TessPill.h"
#include "ui/design/TessTextField.h"
#include "ui/notes/ContentEditor.h"
#include "ui/design/LinkCopyRow.h"
#include "ui/notes/NoteCreatedView.h"
#include "ui/notes/NoteRevealView.h"
#include "ui/design/TextLabel.h"

namespace tess {
namespace {
namespace note_reveal_end_to_end_test {

constexpr const char* kGoneText = "Note not found or already destroyed";

// Replaces the field's text as typing does (an edit, not a programmatic change).
void typeInto(QLineEdit* editor, const std::string& text) {
    editor->selectAll();
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(editor, &erase);
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromStdString(text));
    QApplication::sendEvent(editor, &press);
}

// One presentation of the reveal screen on its own store, as the host builds it from a link.
struct RevealSheet {
    RevealSheet(const std::string& fullToken, const Dependencies& deps)
        : store(std::make_unique<Store<NoteRevealFeature::State, NoteRevealFeature::Action>>(NoteRevealFeature::State(fullToken),
                                                               &NoteRevealFeature::reduce, deps, executor)),
          view(std::make_unique<NoteRevealView>(ScopedStore(*store), pasteboard)) {
        view->resize(390, 760);
    }

    template <class Predicate>
    bool pumpUntil(Predicate done) {
        while (!done()) {
            if (!executor->waitAndRunOne(std::chrono::seconds(10))) return false;
        }
        QApplication::processEvents();
        return true;
    }

    void type(const std::string& text) { typeInto(view->passwordField()->editor(), text); }

    std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
    std::shared_ptr<tess::testing::RecordingPasteboard> pasteboard = std::make_shared<tess::testing::RecordingPasteboard>();
    std::unique_ptr<Store<NoteRevealFeature::State, NoteRevealFeature::Action>> store;
    std::unique_ptr<NoteRevealView> view;
};

// A real TLS service that keeps notes, and a signed-in writer who types a note into the compose
// screen with the password "correct horse".
class NoteRevealEndToEnd : public ::testing::Test {
protected:
    NoteRevealEndToEnd() {
        deps.set(APIClient::makeLive(service.origin(), session));
        deps.set(CryptoEngine::live());
        deps.set(NoteHistoryClient::live(data.path()));
        deps.set(Clock::liveValue());
        deps.get<APIClient>().register_(RegisterRequest("writer", std::nullopt), {});   // notes cost a signed-in credit
    }

    // The full token of the new note, from the link the created screen shows.
    std::string writeNote() {
        tess::testing::ComposeScreen compose(NoteComposeFeature::State{}, deps);
        compose.view->show();
        typeInto(compose.view->titleField()->editor(), "Door <b>code</b>");
        compose.view->contentEditor()->editor()->setPlainText("  0815 \u2014 under the mat\n");
        typeInto(compose.view->passwordField()->editor(), "correct horse");
        compose.view->createButton()->tap();
        EXPECT_TRUE(compose.pumpUntil([&] { return !compose.store.state().isLoading; }));
        EXPECT_EQ(compose.store.state().errorMessage, std::nullopt);
        if (compose.view->createdView() == nullptr) return {};
        const std::string link = compose.view->createdView()->linkRow()->link().toStdString();
        const std::string fullToken = link.substr(link.size() - 64);
        const auto created = nlohmann::json::parse(service.service().lastRequest().body);
        EXPECT_EQ(fullToken.substr(0, 32), created.at("tokenId").get<std::string>());
        return fullToken;
    }

    // The right password opens the last view's reply on the device, without waiting for anything.
    static void openWithTheRightPassword(RevealSheet& sheet) {
        sheet.type("correct horse");
        sheet.view->revealButton()->tap();
        QApplication::processEvents();
        ASSERT_EQ(sheet.view->face(), NoteRevealView::Face::revealed);
        EXPECT_EQ(sheet.view->noteText()->text(), "0815 \u2014 under the mat");
        EXPECT_EQ(sheet.view->revealedTitle()->text(), "Door <b>code</b>");
        EXPECT_EQ(sheet.view->statusText()->text(), "Note destroyed");
    }

    test::StatefulService service;
    std::shared_ptr<PinnedSession> session = std::make_shared<PinnedSession>(
        "localhost", std::vector<std::string>{test::TestPki::shared().rsa().leafSpki},
        test::TestPki::shared().rsa().rootPem, std::chrono::seconds(10));
    tess::testing::TempFolder data;
    Dependencies deps = Dependencies::test();
};

// A note typed into the compose screen and created on a real TLS service is opened from its
// link: a wrong password first (which must not cost the note), then the right one; opening the
// link again meets the service's "gone" answer.
TEST_F(NoteRevealEndToEnd, ACreatedNoteIsRevealedOnceAndThenGone) {
    const std::string fullToken = writeNote();
    ASSERT_EQ(fullToken.size(), 64u);
    const auto revealRequests = [&] {
        int count = 0;
        for (const auto& request : service.service().requests()) count += request.target == "/api/note/" + fullToken;
        return count;
    };

    // The reading side.
    {
        RevealSheet sheet(fullToken, deps);
        sheet.view->show();
        ASSERT_TRUE(sheet.pumpUntil([&] { return !sheet.store->state().isLoadingMeta; }));
        ASSERT_EQ(sheet.view->face(), NoteRevealView::Face::preReveal)
            << sheet.store->state().errorMessage.value_or("(no error)");
        EXPECT_TRUE(sheet.view->passwordField()->isVisible());

        sheet.type("correct hose");
        sheet.view->revealButton()->tap();
        ASSERT_TRUE(sheet.pumpUntil([&] { return !sheet.store->state().isRevealing; }));
        EXPECT_EQ(sheet.view->face(), NoteRevealView::Face::preReveal);
        EXPECT_EQ(sheet.view->errorBanner()->message(), "Wrong password or corrupted note.");

        openWithTheRightPassword(sheet);
        tess::testing::savePng(*sheet.view, "note-reveal-end-to-end");
    }
    EXPECT_EQ(revealRequests(), 1);  // the typo cost nothing

    // The link again: the note is gone.
    RevealSheet again(fullToken, deps);
    again.view->show();
    ASSERT_TRUE(again.pumpUntil([&] { return !again.store->state().isLoadingMeta; }));
    ASSERT_EQ(again.view->face(), NoteRevealView::Face::error);
    EXPECT_EQ(again.view->errorText()->text(), kGoneText);
    tess::testing::savePng(*again.view, "note-reveal-end-to-end-gone");

    // Without metadata the feature still lets a reveal through; the service answers "gone".
    again.store->send(NoteRevealFeature::RevealTapped{});
    ASSERT_TRUE(again.pumpUntil([&] { return !again.store->state().isRevealing; }));
    EXPECT_EQ(again.store->state().errorMessage, kGoneText);
    EXPECT_EQ(again.view->face(), NoteRevealView::Face::error);
    EXPECT_EQ(revealRequests(), 2);
}


// The default note has one view, which the reveal request uses up. A wrong password and a closed
// sheet must not lose it: the link opened again asks for the password at once, with nothing sent,
// and the right one shows the note.
TEST_F(NoteRevealEndToEnd, AWrongPasswordAndAClosedSheetDoNotLoseTheNote) {
    const std::string fullToken = writeNote();
    ASSERT_EQ(fullToken.size(), 64u);
    {
        RevealSheet sheet(fullToken, deps);
        sheet.view->show();
        ASSERT_TRUE(sheet.pumpUntil([&] { return !sheet.store->state().isLoadingMeta; }));
        ASSERT_EQ(sheet.view->face(), NoteRevealView::Face::preReveal);
        EXPECT_EQ(sheet.view->viewsLeftPill()->value(), "1");
        sheet.type("correct hose");
        sheet.view->revealButton()->tap();
        ASSERT_TRUE(sheet.pumpUntil([&] { return !sheet.store->state().isRevealing; }));
        EXPECT_EQ(sheet.view->face(), NoteRevealView::Face::preReveal);
        EXPECT_EQ(sheet.view->errorBanner()->message(), "Wrong password or corrupted note.");
        EXPECT_EQ(sheet.view->viewsLeftPill()->value(), "0") << "the reveal used the only view";
        tess::testing::savePng(*sheet.view, "note-reveal-end-to-end-wrong-password");
    }   // the sheet closes
    const std::size_t sent = service.service().requests().size();

    RevealSheet again(fullToken, deps);
    again.view->show();
    QApplication::processEvents();
    ASSERT_EQ(again.view->face(), NoteRevealView::Face::preReveal);
    EXPECT_TRUE(again.view->passwordField()->isVisible());
    EXPECT_EQ(again.view->viewsLeftPill()->value(), "0");
    tess::testing::savePng(*again.view, "note-reveal-end-to-end-asked-again");
    openWithTheRightPassword(again);
    EXPECT_EQ(again.store->runningEffectCount(), 0u);
    EXPECT_EQ(service.service().requests().size(), sent) << "nothing reached the service";
}

}  // namespace note_reveal_end_to_end_test
}  // namespace
}  // namespace tess
