#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <string>

#include "tests/ui_notes/ColourContrast.h"
#include "tests/ui_notes/ComposeScreenFixture.h"
#include "tests/ui_notes/QtTestApp.h"
#include "ui/design/BarTextButton.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessErrorBanner.h"
#include "ui/design/TessSecondaryButton.h"
#include "ui/design/TessTextField.h"
#include "ui/notes/ContentEditor.h"
#include "ui/notes/FaceTransition.h"
#include "ui/design/LinkCopyRow.h"
#include "ui/design/MenuFaceButton.h"
#include "ui/notes/NoteCreatedView.h"
#include "ui/notes/QRSheetView.h"
#include "ui/notes/RoundSymbolButton.h"
#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/SegmentedControl.h"
#include "ui/design/TessColors.h"
#include "ui/notes/SendToDevicesButton.h"
#include "ui/notes/SymbolTextButton.h"
#include "ui/design/TextLabel.h"

namespace tess {
namespace {
namespace note_compose_view_test {

using testing::ComposeScreen;
using Feature = NoteComposeFeature;
using State = Feature::State;

const PendingNote kNote{"0123456789abcdef0123456789abcdef", "fedcba9876543210fedcba9876543210"};

State createdState() {
    State state;
    state.title = "Groceries";
    state.content = "milk";
    state.createdNote = kNote;
    return state;
}

TEST(NoteComposeView, StepperStaysWithinOneToHundredAndSendsNothingAtTheBounds) {
    struct Case {
        std::int64_t start;
        bool plus;
        std::int64_t after;
        std::size_t actionsSent;
    };
    const std::vector<Case> cases = {
        {1, false, 1, 0}, {1, true, 2, 1}, {100, true, 100, 0}, {100, false, 99, 1}, {50, true, 51, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        State start;
        start.maxViews = c.start;
        ComposeScreen screen(start);
        screen.view->show();
        screen.actions.clear();
        (c.plus ? screen.view->plusButton() : screen.view->minusButton())->tap();
        EXPECT_EQ(screen.store.state().maxViews, c.after);
        EXPECT_EQ(screen.actions.size(), c.actionsSent);
        EXPECT_EQ(screen.view->maxViewsLabel()->text(), QString::number(c.after));
    }
}

TEST(NoteComposeView, FieldsWriteThroughBindingsAndHintsFollowTheState) {
    ComposeScreen screen;
    screen.view->show();
    NoteComposeView& view = *screen.view;

    EXPECT_EQ(view.noteTypeHint()->text(),
              "Recipient must tap to reveal. Protects against bots and accidental views.");
    view.noteTypeControl()->choose(1);
    EXPECT_EQ(screen.store.state().noteType, NoteType::pipe);
    EXPECT_EQ(view.noteTypeHint()->text(),
              "Auto-reveals immediately \u2014 no tap required. Ideal for scripts and AI agents.");
    view.noteTypeControl()->choose(0);
    EXPECT_EQ(screen.store.state().noteType, NoteType::secure);
    EXPECT_EQ(view.noteTypeHint()->text(),
              "Recipient must tap to reveal. Protects against bots and accidental views.");

    EXPECT_TRUE(view.passwordHint()->isHidden());
    testing::typeInto(view.passwordField()->editor(), " ");
    EXPECT_EQ(screen.store.state().password, " ");
    EXPECT_FALSE(view.passwordHint()->isHidden());
    testing::typeInto(view.passwordField()->editor(), "");
    EXPECT_TRUE(view.passwordHint()->isHidden());

    EXPECT_TRUE(view.contentEditor()->showsPlaceholder());
    view.contentEditor()->editor()->setPlainText("   ");
    EXPECT_EQ(screen.store.state().content, "   ");
    EXPECT_FALSE(view.contentEditor()->showsPlaceholder());

    // A value that comes from the state is shown, not written back.
    screen.actions.clear();
    screen.store.send(Feature::Binding::set(&State::content, std::string()));
    EXPECT_TRUE(view.contentEditor()->showsPlaceholder());
    screen.store.send(Feature::HideQR{});  // reduces anything the screen may have queued meanwhile
    EXPECT_EQ(screen.actions.size(), 2u);
    EXPECT_EQ(screen.store.state().content, "");

    testing::typeInto(view.titleField()->editor(), "Title");
    EXPECT_EQ(screen.store.state().title, "Title");

    const QList<QAction*> entries = view.expiryMenu()->actions();
    QStringList labels;
    for (QAction* entry : entries) labels << entry->text();
    EXPECT_EQ(labels, (QStringList{"1 hour", "6 hours", "24 hours", "3 days", "1 week", "30 days"}));
    EXPECT_EQ(view.expiryButton()->text(), "24 hours");
    entries.at(5)->trigger();
    EXPECT_EQ(screen.store.state().expiry, ExpiryOption::oneMonth);
    EXPECT_EQ(view.expiryButton()->text(), "30 days");
}

// The chosen "Note Type" stands out from the track as a raised tile in both looks, as the
// platform's own control shows it: the light look's white tile on its grey track, and in the dark
// look a plainly lighter grey, not the track's own fill. Its text stays clear on it.
TEST(NoteComposeView, TheChosenNoteTypeStandsOutFromTheTrackInBothLooks) {
    struct Look {
        InterfaceStyle style;
        double least;   // the contrast the chosen tile keeps against the track
        const char* name;
    };
    for (const Look& look : {Look{InterfaceStyle::light, 1.1, "light"}, Look{InterfaceStyle::dark, 1.5, "dark"}}) {
        SCOPED_TRACE(look.name);
        for (const int chosen : {0, 1}) {
            ComposeScreen screen;
            screen.view->show();
            SegmentedControl* control = screen.view->noteTypeControl();
            control->choose(chosen);
            InterfaceStyleSource::forceStyle(screen.view.get(), look.style);
            QApplication::processEvents();
            const QImage picture = screen.view->grab().toImage();
            const QRect at(control->mapTo(screen.view.get(), QPoint(0, 0)), control->size());
            // Left of each segment's centred text, halfway down: only the fills show there.
            const int half = at.width() / 2;
            const auto fillOf = [&](int segment) {
                return picture.pixelColor(at.left() + segment * half + 10, at.center().y());
            };
            const QColor tile = fillOf(chosen);
            const QColor track = fillOf(1 - chosen);
            EXPECT_EQ(track, TessColors::inputBackground().resolve(look.style));
            EXPECT_GE(testing::contrast(tile, track), look.least) << tile.name().toStdString() << " on "
                                                                    << track.name().toStdString();
            EXPECT_GE(testing::contrast(TessColors::onSurface().resolve(look.style), tile), 4.5);
            if (chosen == 1) testing::savePng(*screen.view, std::string("compose_note_type_pipe_") + look.name);
        }
    }
}

TEST(NoteComposeView, BannerShowsExactlyWhileThereIsAnErrorMessage) {
    Dependencies deps = ComposeScreen::defaultDependencies();
    APIClient api = deps.get<APIClient>();
    api.createNote = [](const CreateNoteRequest&, std::stop_token) -> CreateNoteResponse {
        throw TessAPIError::notAuthenticated();
    };
    deps.set(api);
    ComposeScreen screen(State{}, deps);
    screen.view->show();
    NoteComposeView& view = *screen.view;
    EXPECT_TRUE(view.errorBanner()->isHidden());

    view.contentEditor()->editor()->setPlainText(" \n ");
    view.createButton()->tap();
    EXPECT_FALSE(view.errorBanner()->isHidden());
    EXPECT_EQ(view.errorBanner()->message(), "Note content cannot be empty.");
    testing::savePng(*screen.view, "compose_form_error");

    view.contentEditor()->editor()->setPlainText("words");
    view.createButton()->tap();
    EXPECT_TRUE(view.errorBanner()->isHidden());
    EXPECT_TRUE(view.createButton()->isLoading());
    ASSERT_TRUE(screen.pumpUntil([&] { return !screen.store.state().isLoading; }));
    EXPECT_FALSE(view.createButton()->isLoading());
    EXPECT_FALSE(view.errorBanner()->isHidden());
    EXPECT_EQ(view.errorBanner()->message(), "Please log in to continue.");
    EXPECT_FALSE(view.showsCreatedFace());
}

TEST(NoteComposeView, CreationSwitchesToTheCreatedFaceWithOneHeavyHaptic) {
    ComposeScreen screen;
    screen.view->show();
    NoteComposeView& view = *screen.view;
    testing::typeInto(view.titleField()->editor(), "Groceries");
    view.contentEditor()->editor()->setPlainText("milk, eggs, the door code 4711");
    screen.png("compose_form");

    view.createButton()->tap();
    ASSERT_TRUE(screen.pumpUntil([&] { return screen.store.state().createdNote.has_value(); }));
    EXPECT_TRUE(view.showsCreatedFace());
    ASSERT_NE(view.createdView(), nullptr);
    EXPECT_EQ(screen.haptics->impacts(), std::vector<ImpactStyle>{ImpactStyle::heavy});
    EXPECT_EQ(view.createdView()->note(), *screen.store.state().createdNote);

    // Unrelated changes give no further tap.
    screen.store.send(Feature::ShowQR{});
    screen.store.send(Feature::HideQR{});
    EXPECT_EQ(screen.haptics->impacts().size(), 1u);
}

// How many pixels of two pictures of one size differ by more than a rounding.
int differingPixels(const QImage& one, const QImage& other) {
    int count = 0;
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            const QColor a = one.pixelColor(x, y);
            const QColor b = other.pixelColor(x, y);
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 24) {
                ++count;
            }
        }
    }
    return count;
}

TEST(NoteComposeView, TheFadeToTheCreatedFaceEndsOnThePictureTheFaceKeeps) {
    ComposeScreen screen;
    screen.view->show();
    NoteComposeView& view = *screen.view;
    view.contentEditor()->editor()->setPlainText("the door code 4711");
    view.createButton()->tap();
    ASSERT_TRUE(screen.pumpUntil([&] { return screen.store.state().createdNote.has_value(); }));
    auto* fade = view.findChild<FaceTransition*>();
    ASSERT_NE(fade, nullptr);
    fade->animation()->pause();
    fade->animation()->setCurrentTime(fade->animation()->duration() - 1);
    const QImage ending = view.grab().toImage();
    fade->animation()->resume();
    ASSERT_TRUE(testing::waitForFadesToEnd(view));
    const QImage kept = view.grab().toImage();
    ASSERT_EQ(ending.size(), kept.size());
    EXPECT_EQ(differingPixels(ending, kept), 0);
}

TEST(NoteComposeView, AScreenBuiltOverACreatedNoteIsSilent) {
    ComposeScreen screen(createdState());
    screen.view->show();
    EXPECT_TRUE(screen.view->showsCreatedFace());
    EXPECT_TRUE(screen.haptics->impacts().empty());
    screen.png("compose_created_face");
}

TEST(NoteComposeView, CreatedFaceCopiesShareAndReportsEachAction) {
    ComposeScreen screen(createdState());
    screen.view->show();
    NoteCreatedView& created = *screen.view->createdView();
    EXPECT_EQ(created.linkRow()->symbol(), "doc.on.doc");

    created.linkRow()->tap();
    ASSERT_EQ(screen.pasteboard->copies.size(), 1u);
    EXPECT_EQ(screen.pasteboard->copies[0].text, kNote.shareURL());
    EXPECT_EQ(screen.pasteboard->copies[0].options.expiresAfter, std::chrono::seconds(120));
    EXPECT_TRUE(screen.pasteboard->copies[0].options.isSecret);
    EXPECT_TRUE(created.urlCopied());
    EXPECT_EQ(created.linkRow()->symbol(), "checkmark");
    created.linkRow()->tap();
    EXPECT_EQ(created.linkRow()->symbol(), "checkmark");

    screen.actions.clear();
    created.shareButton()->tap();
    created.qrButton()->tap();
    created.doneButton()->tap();
    ASSERT_EQ(screen.actions.size(), 3u);
    EXPECT_EQ(screen.actions[0], Feature::Action(Feature::ShareNote{kNote}));
    EXPECT_EQ(screen.actions[1], Feature::Action(Feature::ShowQR{}));
    EXPECT_EQ(screen.actions[2], Feature::Action(Feature::Dismiss{}));
    screen.store.send(Feature::HideQR{});
}

TEST(NoteComposeView, ALongLinkWrapsToAtMostThreeLines) {
    ComposeScreen screen(createdState());
    screen.view->resize(240, 844);
    screen.view->show();
    LinkCopyRow* row = screen.view->createdView()->linkRow();
    const QStringList lines = row->lines();
    EXPECT_EQ(lines.size(), LinkCopyRow::kMaxLines);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
    EXPECT_TRUE(kNote.shareURL().starts_with(lines.first().toStdString()));
}

TEST(NoteComposeView, SendToDevicesButtonFollowsTheThreeStates) {
    Dependencies deps = ComposeScreen::defaultDependencies();
    APIClient api = deps.get<APIClient>();
    bool fail = true;
    api.selfSend = [&fail](const std::string&, const std::optional<std::string>&, std::stop_token) {
        if (fail) throw std::runtime_error("offline");
    };
    deps.set(api);
    ComposeScreen screen(createdState(), deps);
    screen.view->show();
    SendToDevicesButton* button = screen.view->createdView()->sendButton();
    EXPECT_EQ(button->text(), "Send to my devices");
    EXPECT_EQ(button->symbol(), "iphone.radiowaves.left.and.right");
    EXPECT_TRUE(button->isEnabled());

    ASSERT_TRUE(button->tap());
    EXPECT_TRUE(button->isSending());
    EXPECT_EQ(button->symbol(), "");
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(button->tap());
    testing::savePng(*screen.view, "compose_created_sending");
    ASSERT_TRUE(screen.pumpUntil([&] { return !screen.store.state().isSendingToInbox; }));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->text(), "Send to my devices");

    fail = false;
    ASSERT_TRUE(button->tap());
    ASSERT_TRUE(screen.pumpUntil([&] { return screen.store.state().sentToInbox; }));
    EXPECT_EQ(button->text(), "Sent to your devices");
    EXPECT_EQ(button->symbol(), "checkmark.circle.fill");
    EXPECT_FALSE(button->isEnabled());
    testing::savePng(*screen.view, "compose_created_sent");
}

TEST(NoteComposeView, QRSheetIsShownExactlyWhileTheStateAsks) {
    ComposeScreen screen(createdState());
    screen.view->show();
    EXPECT_EQ(screen.view->qrSheet(), nullptr);

    screen.view->createdView()->qrButton()->tap();
    QDialog* sheet = screen.view->qrSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    auto* content = sheet->findChild<QRSheetView*>();
    ASSERT_NE(content, nullptr);
    testing::savePng(*sheet, "compose_qr_sheet");

    // "Done" asks the feature, which closes the sheet.
    content->doneButton()->tap();
    EXPECT_FALSE(screen.store.state().showingQR);
    EXPECT_EQ(screen.view->qrSheet(), nullptr);
    EXPECT_FALSE(sheet->isVisible());

    // Shown again at once: a new sheet. Closing it like a swipe (Escape) writes the flag back.
    screen.store.send(Feature::ShowQR{});
    sheet = screen.view->qrSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    screen.actions.clear();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(sheet, &escape);
    EXPECT_FALSE(screen.store.state().showingQR);
    ASSERT_EQ(screen.actions.size(), 1u);
    EXPECT_EQ(screen.actions[0], Feature::Action(Feature::Binding::set(&State::showingQR, false)));
    EXPECT_EQ(screen.view->qrSheet(), nullptr);

    // The created face keeps its copied mark across the sheet.
    EXPECT_TRUE(screen.view->showsCreatedFace());
}

// The rows and columns of `area` in which the picture differs from the ground at the area's corner.
QRect inkIn(const QImage& picture, const QRect& area) {
    const QColor ground = picture.pixelColor(area.topLeft());
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                    std::abs(c.blue() - ground.blue()) > 96) {
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    return ink;
}

TEST(NoteComposeView, TheQRSheetsDoneStandsOnTheLineOfItsCentredTitle) {
    ComposeScreen screen(createdState());
    screen.view->show();
    // Opened by a click, as the keys of an earlier test may still have a control ringed: no ring on Done.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&*screen.view, &press);
    screen.store.send(Feature::ShowQR{});
    QDialog* sheet = screen.view->qrSheet();
    ASSERT_NE(sheet, nullptr);
    auto* content = sheet->findChild<QRSheetView*>();
    ASSERT_NE(content, nullptr);
    for (const QSize size : {QSize(340, 480), QSize(390, 844), QSize(700, 600)}) {
        SCOPED_TRACE(size.width());
        sheet->resize(size);
        QApplication::processEvents();
        const QImage picture = sheet->grab().toImage();
        const QRect title(content->titleLabel()->mapTo(sheet, QPoint(0, 0)), content->titleLabel()->size());
        const QRect done(content->doneButton()->mapTo(sheet, QPoint(0, 0)), content->doneButton()->size());
        EXPECT_FALSE(title.intersects(done));
        const QRect titleInk = inkIn(picture, title);
        const QRect doneInk = inkIn(picture, done);
        ASSERT_FALSE(titleInk.isEmpty());
        ASSERT_FALSE(doneInk.isEmpty());
        // Capitals of one size on one line: their tops meet ("Q" rises a pixel over the line).
        EXPECT_LE(std::abs(titleInk.top() - doneInk.top()), 1) << titleInk.top() << " " << doneInk.top();
        EXPECT_LE(std::abs(titleInk.center().x() * 2 - sheet->width()), 3) << "centred on the bar";
    }
}

TEST(NoteComposeView, QRSheetWithoutACreatedNoteIsEmpty) {
    ComposeScreen screen;
    screen.view->show();
    screen.store.send(Feature::ShowQR{});
    ASSERT_NE(screen.view->qrSheet(), nullptr);
    EXPECT_EQ(screen.view->qrSheet()->findChild<QRSheetView*>(), nullptr);
    screen.store.send(Feature::HideQR{});
}

TEST(NoteComposeView, QRSheetSharesTheLinkAlone) {
    ComposeScreen screen(createdState());
    screen.view->show();
    screen.store.send(Feature::ShowQR{});
    auto* content = screen.view->qrSheet()->findChild<QRSheetView*>();
    ASSERT_NE(content, nullptr);
    content->shareButton()->tap();
    ASSERT_EQ(screen.share->requests.size(), 1u);
    EXPECT_EQ(screen.share->requests[0].items, std::vector<std::string>{kNote.shareURL()});
    screen.share->requests[0].onFinished();
    EXPECT_TRUE(screen.store.state().showingQR);  // sharing does not close the sheet
    screen.store.send(Feature::HideQR{});
}

}  // namespace note_compose_view_test
}  // namespace
}  // namespace tess
