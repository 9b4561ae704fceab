#include "ui/app/DashboardView.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>

#include <cstdlib>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "tests/ui_app/DashboardScreen.h"
#include "tests/ui_design/InkSpan.h"
#include "tests/ui_design/UiTestSupport.h"
#include "ui/app/ActionCard.h"
#include "ui/app/CardButton.h"
#include "ui/app/ChamferedPanel.h"
#include "ui/app/InboxItemRow.h"
#include "ui/app/NoteRowView.h"
#include "ui/app/RevealInputView.h"
#include "ui/design/FittedPlaceholderEdit.h"
#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessPill.h"
#include "ui/design/TextLabel.h"
#include "ui/design/BarTextButton.h"

namespace tess {
namespace {
namespace dashboard_view_test {

using testing::DashboardScreen;
using Feature = DashboardFeature;
using State = Feature::State;
using Action = Feature::Action;
using Binding = Feature::Binding;

const std::string kToken = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
const std::string kWebLink = "https://tessarin.net/note/" + kToken;

SelfInboxItem inboxItem(std::string token, std::optional<std::string> title, std::string createdAt) {
    return SelfInboxItem{std::move(token), std::move(title), std::move(createdAt)};
}

Note note(std::optional<std::string> title, std::int64_t views, std::int64_t maxViews, std::string expiresAt) {
    return Note{std::string(64, 'c') + std::to_string(views), std::move(title), maxViews, views, std::move(expiresAt), {}};
}

TEST(DashboardView, FacesFollowTheState) {
    struct Face {
        const char* name;
        std::int64_t credits, freeCredits;
        bool loading;
        std::vector<SelfInboxItem> inbox;
        std::vector<Note> notes;
        bool emptyCard, recentNotes;
        const char* pill;
        const char* line;
    };
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    const std::vector<Face> faces = {
        {"empty", 0, 0, false, {}, {}, true, false, "0", "0 purchased \u00b7 0/10 free weekly"},
        {"loading", 0, 0, true, {}, {}, false, false, "0", "0 purchased \u00b7 0/10 free weekly"},
        {"credits", 12, 3, false, {}, {}, true, false, "15", "12 purchased \u00b7 3/10 free weekly"},
        {"inbox", 12, 3, false,
         {inboxItem("t1", std::string("Wi-Fi <b>code</b>"), "2026-02-01 08:00:00"), inboxItem("t2", std::nullopt, "2026")},
         {}, false, false, "15", "12 purchased \u00b7 3/10 free weekly"},
        {"notes", max, 5, false, {},
         {note(std::string("Door code"), 0, 1, "2026-03-01 12:00:00"), note(std::nullopt, 3, 3, "2026-03-02"),
          note(std::string("Over"), 5, 3, "short")},
         false, true, "9223372036854775807", "9223372036854775807 purchased \u00b7 5/10 free weekly"},
    };
    for (const Face& face : faces) {
        SCOPED_TRACE(face.name);
        State state("ada");
        state.credits = face.credits;
        state.freeCredits = face.freeCredits;
        state.isLoadingAccount = face.loading;
        state.inboxItems = face.inbox;
        state.remoteNotes = face.notes;
        DashboardScreen screen(state);
        DashboardView& view = *screen.view;
        EXPECT_EQ(view.creditPill()->displayedLabel(), "CREDIT:");
        EXPECT_EQ(view.creditPill()->value(), face.pill);
        EXPECT_EQ(view.creditLine()->text(), face.line);
        EXPECT_EQ(view.emptyCard() != nullptr, face.emptyCard);
        EXPECT_EQ(view.notesSection() != nullptr, face.recentNotes);
        EXPECT_EQ(view.inboxRows().size(), face.inbox.size());
        EXPECT_EQ(view.noteRows().size(), face.notes.size());
        EXPECT_FALSE(view.revealField()->isVisibleTo(&view));
        screen.png(face.name);
    }
}

TEST(DashboardView, RowsShowTitlesDatesAndViewCounts) {
    State state("ada");
    state.inboxItems = {inboxItem("t1", std::string("Wi-Fi <b>code</b>"), "2026-02-01 08:00:00"),
                        inboxItem("t2", std::nullopt, "2026")};
    state.remoteNotes = {note(std::string("Door code"), 0, 1, "2026-03-01 12:00:00"),
                         note(std::nullopt, 3, 3, "2026-03-02"), note(std::string("Over"), 5, 3, "short")};
    DashboardScreen screen(state);
    DashboardView& view = *screen.view;

    ASSERT_NE(view.inboxBadge(), nullptr);
    EXPECT_EQ(view.inboxBadge()->text(), "2");
    const auto& inbox = view.inboxRows();
    ASSERT_EQ(inbox.size(), 2u);
    EXPECT_EQ(inbox[0]->titleLabel()->text(), "Wi-Fi <b>code</b>");
    EXPECT_EQ(inbox[0]->titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(inbox[0]->dateLabel()->text(), "2026-02-01");
    EXPECT_EQ(inbox[1]->titleLabel()->text(), "Untitled Note");
    EXPECT_EQ(inbox[1]->dateLabel()->text(), "2026");

    struct Row {
        const char* title;
        const char* views;
        const char* expiry;
        bool usedUp;
    };
    const Row rows[] = {{"Door code", "0/1", "2026-03-01", false},
                        {"Untitled Note", "3/3", "2026-03-02", true},
                        {"Over", "5/3", "short", true}};
    ASSERT_EQ(view.noteRows().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const NoteRowView* row = view.noteRows()[i];
        EXPECT_EQ(row->titleLabel()->text(), rows[i].title);
        EXPECT_EQ(row->viewsLabel()->text(), rows[i].views);
        EXPECT_EQ(row->expiryLabel()->text(), rows[i].expiry);
        EXPECT_EQ(row->viewsLabel()->color(), rows[i].usedUp ? TessColors::error() : TessColors::onSurfaceVar());
    }
    screen.png("rows");

    // A note row is no button; an inbox row asks for its own token.
    const std::size_t before = screen.actions->size();
    tess::testing::click(*view.noteRows()[0]);
    EXPECT_EQ(screen.actions->size(), before);
    tess::testing::click(*inbox[1]);
    EXPECT_EQ(screen.sentSince(before),
              (std::vector<Action>{Feature::InboxItemTapped{"t2"}, Feature::NavigateToReveal{"t2"}}));
    ASSERT_TRUE(tess::testing::waitUntil([&] { return view.inboxRows().size() == 1; }));
    EXPECT_EQ(view.inboxBadge()->text(), "1");
}

TEST(DashboardView, AppearingLoadsTheAccountAndSyncShowsItsSpinner) {
    DashboardScreen screen;
    DashboardView& view = *screen.view;
    EXPECT_TRUE(screen.actions->empty()) << "showing the screen is no appearance of the Notes page";

    view.appear();
    view.appear();
    ASSERT_TRUE(tess::testing::waitUntil([&] { return !screen.state().isLoadingAccount; }));
    EXPECT_EQ(view.creditPill()->value(), "15");
    EXPECT_EQ(view.noteRows().size(), 1u);
    EXPECT_EQ(view.emptyCard(), nullptr);
    int accountReplies = 0;
    for (const Action& a : *screen.actions) accountReplies += std::holds_alternative<Feature::AccountResponse>(a);
    EXPECT_EQ(accountReplies, 1) << "a second appearance during a load starts nothing";

    EXPECT_FALSE(view.syncShowsSpinner());
    ASSERT_TRUE(view.syncButton()->tap());
    EXPECT_TRUE(screen.state().isSyncingInbox);
    EXPECT_TRUE(view.syncShowsSpinner());
    EXPECT_FALSE(view.syncButton()->isEnabled());
    EXPECT_FALSE(view.syncButton()->tap());
    EXPECT_TRUE(view.qrButton()->isEnabled());
    screen.png("syncing");
    ASSERT_TRUE(tess::testing::waitUntil([&] { return !screen.state().isSyncingInbox; }));
    EXPECT_FALSE(view.syncShowsSpinner());
    EXPECT_TRUE(view.syncButton()->isEnabled());
    EXPECT_EQ(view.inboxRows().size(), 1u);

    // The balance is no control.
    const std::size_t before = screen.actions->size();
    tess::testing::click(*view.creditBox());
    EXPECT_EQ(screen.actions->size(), before);
}

TEST(DashboardView, TheRevealField) {
    DashboardScreen screen;
    DashboardView& view = *screen.view;
    RevealInputView& field = *view.revealField();

    ASSERT_TRUE(view.revealButton()->tap());
    EXPECT_TRUE(screen.state().showingRevealInput);
    EXPECT_TRUE(field.isVisible());
    EXPECT_TRUE(field.focused());
    EXPECT_FALSE(field.submitButton()->isVisibleTo(&field)) << "no arrow for an empty field";
    EXPECT_EQ(field.editor()->placeholder(), "Paste tessarin URL or token\u2026");
    screen.png("reveal-empty");

    // An empty field submits nothing from the keyboard.
    std::size_t before = screen.actions->size();
    emit field.editor()->returnPressed();
    EXPECT_EQ(screen.actions->size(), before);

    // A single blank is text: the arrow shows and submitting it finds no link.
    tess::testing::typeInto(field.editor(), " ");
    EXPECT_EQ(screen.state().revealInput, " ");
    EXPECT_TRUE(field.submitButton()->isVisibleTo(&field));
    before = screen.actions->size();
    emit field.editor()->returnPressed();
    EXPECT_EQ(screen.sentSince(before), std::vector<Action>{Feature::RevealInputSubmitted{}});
    EXPECT_EQ(screen.state().revealInput, " ");
    EXPECT_TRUE(screen.state().showingRevealInput);

    // Pressing the entry again leaves the field open.
    ASSERT_TRUE(view.revealButton()->tap());
    EXPECT_TRUE(field.isVisible());

    tess::testing::typeInto(field.editor(), QString::fromStdString("  " + kWebLink + " "));
    screen.png("reveal-typed");
    before = screen.actions->size();
    ASSERT_TRUE(field.submitButton()->tap());
    EXPECT_EQ(screen.sentSince(before),
              (std::vector<Action>{Feature::RevealInputSubmitted{}, Feature::NavigateToReveal{kToken}}));
    EXPECT_FALSE(screen.state().showingRevealInput);
    EXPECT_FALSE(field.isVisible());
    EXPECT_TRUE(field.text().isEmpty());

    // "Cancel" hides the field, then empties it.
    view.revealButton()->tap();
    tess::testing::typeInto(field.editor(), "not a link");
    before = screen.actions->size();
    ASSERT_TRUE(field.cancelButton()->tap());
    EXPECT_EQ(screen.sentSince(before),
              (std::vector<Action>{Binding::set(&State::showingRevealInput, false),
                                   Binding::set(&State::revealInput, std::string())}));
    EXPECT_FALSE(field.isVisible());
    EXPECT_TRUE(screen.state().revealInput.empty());
}

// At the least window width and the phone's, in either look, the reveal field's placeholder is
// read whole: drawn smaller where it would not fit, never cut to "Paste tessarin URL or toke…".
TEST(DashboardView, TheRevealFieldsPlaceholderShowsWholeAtTheLeastWidth) {
    const QString full = QStringLiteral("Paste tessarin URL or token\u2026");
    for (const int width : {340, 390}) {
        for (const InterfaceStyle style : {InterfaceStyle::light, InterfaceStyle::dark}) {
            SCOPED_TRACE(std::to_string(width) + (style == InterfaceStyle::dark ? " dark" : " light"));
            DashboardScreen screen;
            DashboardView& view = *screen.view;
            view.resize(width, 480);
            InterfaceStyleSource::forceStyle(&view, style);
            ASSERT_TRUE(view.revealButton()->tap());
            QApplication::processEvents();
            const FittedPlaceholderEdit& editor = *view.revealField()->editor();
            ASSERT_TRUE(editor.isVisible());
            EXPECT_EQ(editor.placeholder(), full);
            const FittedPlaceholderEdit::Shown shown = editor.shownPlaceholder();
            EXPECT_EQ(shown.text.toStdString(), full.toStdString());
            EXPECT_GE(shown.font.pixelSize(), RevealInputView::kSmallestPlaceholderPixels);

            // In the picture the ink starts where typed text starts, runs on to where the whole text
            // ends, and stops inside the field.
            const QRect where(editor.mapTo(&view, QPoint(0, 0)), editor.size());
            const QImage picture = view.grab().toImage().copy(where);
            tess::testing::savePng(view, "dashboard-reveal-placeholder-" + std::to_string(width) +
                                             (style == InterfaceStyle::dark ? "-dark" : ""));
            const QColor ground = picture.pixelColor(1, picture.height() / 2);
            const auto [leftmost, rightmost] = tess::testing::inkSpan(picture, ground);
            const int textLeft = editor.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
            const int textWidth = QFontMetrics(shown.font).horizontalAdvance(full);
            EXPECT_NEAR(leftmost, textLeft, 3);
            EXPECT_GE(rightmost, textLeft + textWidth - 6) << "the placeholder is cut";
            EXPECT_LT(rightmost, editor.width());
        }
    }
}

TEST(DashboardView, NewStreamHidesTheFieldAndAsksTheHost) {
    DashboardScreen screen;
    DashboardView& view = *screen.view;
    int asked = 0;
    view.setOnNewStream([&] { ++asked; });
    view.revealButton()->tap();
    const std::size_t before = screen.actions->size();
    ASSERT_TRUE(view.newStreamCard()->tap());
    EXPECT_EQ(screen.sentSince(before), std::vector<Action>{Binding::set(&State::showingRevealInput, false)});
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(view.revealField()->isVisible());
    EXPECT_EQ(view.newStreamCard()->title(), "NEW STREAM");
    EXPECT_EQ(view.newStreamCard()->subtitle(), "Live SSE");
    EXPECT_EQ(view.newNoteCard()->title(), "NEW NOTE");
    EXPECT_EQ(view.newNoteCard()->subtitle(), "AES-256-GCM");
}

}  // namespace dashboard_view_test
}  // namespace
}  // namespace tess
