// The whole app on a private X server (tests/silent_bus/run-on-x.sh), keyboard and mouse mixed
// through real X events from another client: a control reached by Tab loses its ring to the next
// click anywhere, and Space still runs it, as it runs whatever has the focus, while typing in a
// field goes on; the share dialog, opened by a click, runs its focused button on Space; opened
// with Space it keeps the keyboard's claim, and Space held there runs nothing in it; Return runs
// the control the program focused on a created note.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/TessarinApp.h"
#include "core/BuildConfig.h"
#include "tests/keys_on_x/OnX.h"
#include "tests/support/ChildProcess.h"
#include "tests/ui_notes/QtTestApp.h"
#include "tests/ui_notes/ScreenPump.h"
#include "tests/ui_root/ShellFakes.h"
#include "ui/app/DashboardView.h"
#include "ui/app/MainTabView.h"
#include "ui/app/SheetDialog.h"
#include "ui/app/TabBar.h"
#include "ui/app/TabBarItem.h"
#include "ui/auth/LoginView.h"
#include "ui/app/ActionCard.h"
#include "ui/auth/RegisterView.h"
#include "ui/auth/ShimmerTitle.h"
#include "ui/design/BarTextButton.h"
#include "ui/design/KeyboardIntent.h"
#include "ui/design/LinkCopyRow.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessTextField.h"
#include "ui/notes/ContentEditor.h"
#include "ui/notes/NoteComposeView.h"
#include "ui/notes/NoteCreatedView.h"
#include "ui/notes/NoteRevealView.h"
#include "ui/platform/FreedesktopNotifications.h"
#include "ui/platform/QtShareService.h"
#include "ui/platform/ShareDialog.h"

namespace tess {
namespace {
namespace click_ends_claim_on_x_test {

using namespace std::chrono_literals;

// Far above starting the app, signing in and opening a sheet on a busy machine.
constexpr auto kPatience = 60s;

const std::string kNoteToken(64, 'c');

// The whole app over fakes: a sign-in that answers, a note's metadata and its reveal.
struct AppOnX {
    AppOnX() {
        APIClient api = fakes.context.dependencies.get<APIClient>();
        api.getNoteMeta = [](const std::string&, std::stop_token) { return NoteMetaResponse{std::string("Keys"), 5, 1, false}; };
        api.revealNote = [](const std::string&, std::stop_token) {
            return NoteRevealResponse{"Keys", "the door code", std::nullopt, std::nullopt, 1, 1, true};
        };
        fakes.context.dependencies.set(api);
        // The program's own share dialog, over recording platform layers.
        fakes.context.services.share = std::make_shared<QtShareService>(fakes.context.services.pasteboard, fakes.context.services.urlOpener);
        app = std::make_unique<TessarinApp>(fakes.context, owner, notifications);
        app->show();
    }

    ~AppOnX() {
        app.reset();
        QApplication::processEvents();
    }

    testing::RecordingPasteboard& pasteboard() const {
        return static_cast<testing::RecordingPasteboard&>(*fakes.context.services.pasteboard);
    }

    testing::ShellFakes fakes;
    testing::HeldOwnerAuthenticator owner;
    FreedesktopNotifications notifications;
    std::unique_ptr<TessarinApp> app;
};

// The keys or clicks typed by our X client, after the desktop gave `window` the keyboard.
void typeOnX(const QWidget& window, std::vector<std::string> words) {
    words.insert(words.begin(), {TESS_X_TYPIST, "--focus", std::to_string(window.winId())});
    test::ChildProcess typist(words);
    EXPECT_EQ(typist.exitStatus(), 0);
}

// Lets a window that just came be mapped and painted, and its fades end, before X events are aimed at it.
void settle(QWidget& window) {
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
    ASSERT_TRUE(testing::waitForFadesToEnd(window));
    testing::spinOnX(300ms, [] { return false; });
}

// The controls of every window shown that hold focus a key brought.
std::vector<std::string> ringed() {
    std::vector<std::string> found;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->isVisible() && KeyboardIntent::holdsKeyboardFocus(*widget)) found.emplace_back(widget->metaObject()->className());
    }
    return found;
}

// Counts the mouse buttons released by the window system, so a test knows a click was delivered.
class Releases : public QObject {
public:
    Releases() { QApplication::instance()->installEventFilter(this); }
    int count() const { return count_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease && event->spontaneous() && watched->isWidgetType()) ++count_;
        return QObject::eventFilter(watched, event);
    }

private:
    int count_ = 0;
};

// Tab, one key at a time, until `target` has the focus.
bool tabTo(const QWidget& window, const QWidget& target) {
    for (int i = 0; i < 40 && QApplication::focusWidget() != &target; ++i) {
        const QWidget* before = QApplication::focusWidget();
        typeOnX(window, {"Tab"});
        testing::spinOnX(kPatience, [&] { return QApplication::focusWidget() != before; });
    }
    return QApplication::focusWidget() == &target;
}

void signIn(AppOnX& on) {
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return testing::loginViewOf(*on.app) != nullptr; }));
    settle(on.app->window());
    typeOnX(on.app->window(), {"ada", "Tab", "pw", "Return"});
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return on.app->window().findChild<MainTabView*>() != nullptr; }));
    settle(on.app->window());
}

// A view of that type shown inside `root`. Views without a meta-object of their own would take
// any widget for themselves in Qt's findChild.
template <class View>
View* shownIn(const QWidget& root) {
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        if (auto* view = dynamic_cast<View*>(widget); view && view->isVisible()) return view;
    }
    return nullptr;
}

// A control reached by Tab, the place a click then lands, and what Space or Return would do there.
struct Scene {
    QPointer<QWidget> window;
    QPointer<QWidget> keyed;
    QPointer<QWidget> clicked;
    // What Space or Return did; empty when nothing.
    std::function<std::string()> did;
    // What Space on the keyed control does.
    std::string space;
};

Scene signInScene(AppOnX& on) {
    LoginView* login = nullptr;
    EXPECT_TRUE(testing::spinOnX(kPatience, [&] { return (login = testing::loginViewOf(*on.app)) != nullptr; }));
    if (!login) return {};
    settle(on.app->window());
    // Typing goes on in the field after a click elsewhere.
    typeOnX(on.app->window(), {"ad", testing::clickAt(*login->title()), "a"});
    EXPECT_TRUE(testing::spinOnX(kPatience, [&] { return login->usernameField()->text() == QStringLiteral("ada"); }))
        << "the field holds \"" << login->usernameField()->text().toStdString() << "\"";
    TessarinApp* app = on.app.get();
    return {&on.app->window(), login->registerLink(), login->title(), [app]() -> std::string {
                if (shownIn<RegisterView>(app->window())) return "registration opened";
                return testing::loginViewOf(*app) ? "" : "the sign-in screen went";
            },
            "registration opened"};
}

Scene tabsScene(AppOnX& on) {
    signIn(on);
    auto* tabs = on.app->window().findChild<MainTabView*>();
    if (!tabs) return {};
    TabBar* bar = tabs->tabBar();
    const int settings = bar->count() - 1;
    return {&on.app->window(), bar->item(1), bar->item(settings), [bar, settings]() -> std::string {
                return bar->selected() == settings ? "" : "switched to tab " + std::to_string(bar->selected());
            },
            "switched to tab 1"};
}

Scene revealScene(AppOnX& on) {
    signIn(on);
    auto* tabs = on.app->window().findChild<MainTabView*>();
    if (!tabs) return {};
    on.app->handleURL(std::string(build::kWebOrigin) + "/note/" + kNoteToken);
    NoteRevealView* reveal = nullptr;
    EXPECT_TRUE(testing::spinOnX(kPatience, [&] {
        SheetDialog* sheet = tabs->sheet(MainTabView::Sheet::reveal);
        reveal = sheet ? shownIn<NoteRevealView>(*sheet) : nullptr;
        return reveal && reveal->isVisible() && reveal->revealButton()->isVisible() && reveal->revealButton()->isEnabled();
    })) << "no reveal sheet shows";
    if (!reveal) return {};
    QPointer<SheetDialog> sheet = tabs->sheet(MainTabView::Sheet::reveal);
    settle(*sheet);
    return {sheet.data(), tabs->sheetButton(MainTabView::Sheet::reveal), reveal->revealButton(),
            [sheet]() -> std::string { return sheet && sheet->isVisible() ? "" : "the sheet closed"; }, "the sheet closed"};
}

TEST(KeyboardOnX, AClickEndsTheRingAndSpaceStillRunsTheFocusedControl) {
    if (!testing::onX()) GTEST_SKIP() << "needs tests/silent_bus/run-on-x.sh";
    struct Journey {
        const char* name;
        const char* picture;
        std::function<Scene(AppOnX&)> open;
    };
    const std::vector<Journey> table{
        {"sign-in: Register, then a click on the title", "sign-in", signInScene},
        {"tabs: Chat, then a click on Settings", "tabs", tabsScene},
        {"reveal: Done, then a click on Reveal Note", "reveal", revealScene},
    };
    for (const Journey& journey : table) {
        SCOPED_TRACE(journey.name);
        AppOnX on;
        const Scene scene = journey.open(on);
        if (::testing::Test::HasFatalFailure()) return;
        ASSERT_TRUE(scene.window && scene.keyed && scene.clicked);
        ASSERT_TRUE(tabTo(*scene.window, *scene.keyed)) << "Tab does not reach the control";
        ASSERT_TRUE(KeyboardIntent::holdsKeyboardFocus(*scene.keyed)) << "Tab rings it";

        Releases releases;
        typeOnX(*scene.window, {testing::clickAt(*scene.clicked)});
        ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return releases.count() > 0; })) << "no click arrived";
        EXPECT_EQ(ringed(), std::vector<std::string>{}) << "the click leaves no ring";
        testing::savePng(*scene.window, std::string("keys-on-x-after-click-") + journey.picture);

        EXPECT_EQ(scene.did(), "") << "the click ran the keyed control";
        EXPECT_EQ(QApplication::focusWidget(), scene.keyed.data()) << "the focus stays";
        typeOnX(*scene.window, {"space"});
        EXPECT_TRUE(testing::spinOnX(kPatience, [&] { return !scene.did().empty(); })) << "Space ran nothing";
        EXPECT_EQ(scene.did(), scene.space);
    }
}

// A note written and created with the mouse; the sheet showing its created face.
NoteComposeView* createdNote(AppOnX& on) {
    auto* tabs = on.app->window().findChild<MainTabView*>();
    EXPECT_NE(tabs, nullptr);
    if (!tabs) return nullptr;
    typeOnX(on.app->window(), {testing::clickAt(*tabs->dashboard()->newNoteCard())});
    NoteComposeView* compose = nullptr;
    EXPECT_TRUE(testing::spinOnX(kPatience, [&] {
        SheetDialog* sheet = tabs->dashboard()->composeSheet();
        compose = sheet ? shownIn<NoteComposeView>(*sheet) : nullptr;
        return compose && compose->isVisible();
    }));
    if (!compose) return nullptr;
    QWidget& sheet = *compose->window();
    settle(sheet);
    typeOnX(sheet, {testing::clickAt(*compose->contentEditor()->editor()), "hello"});
    EXPECT_TRUE(testing::spinOnX(kPatience, [&] { return compose->createButton()->isEnabled(); }));
    typeOnX(sheet, {testing::clickAt(*compose->createButton())});
    EXPECT_TRUE(testing::spinOnX(kPatience, [&] { return compose->showsCreatedFace(); }));
    settle(sheet);
    return compose;
}

// The share dialog once it shows; null when none does.
ShareDialog* shownShareDialog() {
    QPointer<ShareDialog> dialog;
    testing::spinOnX(kPatience, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* share = qobject_cast<ShareDialog*>(window); share && share->isVisible()) dialog = share;
        }
        return !dialog.isNull();
    });
    return dialog;
}

// Whether the control's left edge, half-way down, shows the ring's accent colour.
bool showsRing(QWidget& control) {
    const QColor seen = control.grab().toImage().pixelColor(1, control.height() / 2);
    const QColor accent = TessColors::primary().resolve(&control);
    return std::abs(seen.red() - accent.red()) <= 24 && std::abs(seen.green() - accent.green()) <= 24 &&
           std::abs(seen.blue() - accent.blue()) <= 24;
}

TEST(KeyboardOnX, AShareDialogOpenedByAClickRunsItsFocusedButtonOnSpace) {
    if (!testing::onX()) GTEST_SKIP() << "needs tests/silent_bus/run-on-x.sh";
    AppOnX on;
    signIn(on);
    if (::testing::Test::HasFatalFailure()) return;
    NoteComposeView* compose = createdNote(on);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_NE(compose, nullptr);
    QWidget& sheet = *compose->window();
    typeOnX(sheet, {testing::clickAt(*compose->createdView()->shareButton())});
    QPointer<ShareDialog> dialog = shownShareDialog();
    ASSERT_FALSE(dialog.isNull()) << "no share dialog opened";
    settle(*dialog);
    typeOnX(*dialog, {});
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return QApplication::focusWidget() == dialog->copyButton(); }));
    EXPECT_EQ(ringed(), std::vector<std::string>{}) << "opened by a click, it shows no ring";
    EXPECT_FALSE(showsRing(*dialog->copyButton()));
    testing::savePng(*dialog, "keys-on-x-share-opened-by-a-click");

    // Space copies the secret link and closes the dialog, as a dialog's focused button does.
    typeOnX(*dialog, {"space"});
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return !on.pasteboard().copies.empty(); })) << "Space copied nothing";
    EXPECT_EQ(on.pasteboard().copies.size(), 1u);
    EXPECT_TRUE(on.pasteboard().copies.front().options.isSecret);
    EXPECT_TRUE(testing::spinOnX(kPatience, [&] { return !dialog || !dialog->isVisible(); })) << "the dialog closes";
}

// Share reached by Tab and run with Space: the dialog keeps the keyboard's claim. Its first control
// shows the ring, Tab goes on from there, and Escape hands the ring back to Share.
TEST(KeyboardOnX, AShareDialogOpenedWithSpaceRingsItsFirstControlAndTabGoesOnFromThere) {
    if (!testing::onX()) GTEST_SKIP() << "needs tests/silent_bus/run-on-x.sh";
    AppOnX on;
    signIn(on);
    if (::testing::Test::HasFatalFailure()) return;
    NoteComposeView* compose = createdNote(on);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_NE(compose, nullptr);
    QWidget& sheet = *compose->window();
    QWidget* share = compose->createdView()->shareButton();
    ASSERT_TRUE(tabTo(sheet, *share)) << "Tab does not reach Share";
    ASSERT_TRUE(KeyboardIntent::holdsKeyboardFocus(*share));
    typeOnX(sheet, {"space"});
    QPointer<ShareDialog> dialog = shownShareDialog();
    ASSERT_FALSE(dialog.isNull()) << "Space on Share opened no dialog";
    settle(*dialog);
    typeOnX(*dialog, {});
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return QApplication::focusWidget() == dialog->copyButton(); }));
    EXPECT_TRUE(KeyboardIntent::holdsKeyboardFocus(*dialog->copyButton())) << "opened by a key, its first control has the ring";
    EXPECT_TRUE(showsRing(*dialog->copyButton()));
    EXPECT_FALSE(showsRing(*dialog->emailButton()));
    testing::savePng(*dialog, "keys-on-x-share-opened-with-space");
    EXPECT_TRUE(on.pasteboard().copies.empty()) << "the Space that opened it copied the link";

    // The first Tab goes on to E-mail, ringed.
    typeOnX(*dialog, {"Tab"});
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return QApplication::focusWidget() == dialog->emailButton(); }));
    EXPECT_TRUE(KeyboardIntent::holdsKeyboardFocus(*dialog->emailButton()));
    EXPECT_TRUE(showsRing(*dialog->emailButton()));
    EXPECT_FALSE(showsRing(*dialog->copyButton()));
    testing::savePng(*dialog, "keys-on-x-share-opened-with-space-tab");

    // Escape closes it; Share, which opened it, has the ring again.
    typeOnX(*dialog, {"Escape"});
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return !dialog || !dialog->isVisible(); })) << "Escape left it open";
    typeOnX(sheet, {});
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return QApplication::focusWidget() == share; }));
    EXPECT_TRUE(KeyboardIntent::holdsKeyboardFocus(*share));
    EXPECT_TRUE(on.pasteboard().copies.empty());
}

// A note created with the mouse shows its link row with the focus the program gave the new page,
// without a ring: Return copies the link, as a dialog's focused button runs on Return.
TEST(KeyboardOnX, ReturnRunsTheControlTheProgramFocused) {
    if (!testing::onX()) GTEST_SKIP() << "needs tests/silent_bus/run-on-x.sh";
    AppOnX on;
    signIn(on);
    if (::testing::Test::HasFatalFailure()) return;
    NoteComposeView* compose = createdNote(on);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_NE(compose, nullptr);
    QWidget& sheet = *compose->window();
    typeOnX(sheet, {});
    QWidget* row = compose->createdView()->linkRow();
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return QApplication::focusWidget() == row; }))
        << "the created note's focus is on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    EXPECT_FALSE(KeyboardIntent::holdsKeyboardFocus(*row)) << "no key brought it";
    testing::savePng(sheet, "keys-on-x-created-note-focused-by-the-program");
    typeOnX(sheet, {"Return"});
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return !on.pasteboard().copies.empty(); })) << "Return copied nothing";
    EXPECT_EQ(on.pasteboard().copies.size(), 1u);
}

// Counts the presses of Space the window system delivers to share dialogs' windows.
class SpaceInShareDialogs : public QObject {
public:
    SpaceInShareDialogs() { QApplication::instance()->installEventFilter(this); }
    int count() const { return count_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && event->spontaneous() &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space && isShareDialogsWindow(watched)) {
            ++count_;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static bool isShareDialogsWindow(const QObject* watched) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<ShareDialog*>(window) && window->windowHandle() == watched) return true;
        }
        return false;
    }

    int count_ = 0;
};

// Space held on Share, reached by Tab: the dialog opens, the desktop hands it the keyboard while
// the key is still down, and the key's repeats X sends on into it run nothing there (no copy of
// the secret link, the dialog stays) until Space is let go and pressed again.
TEST(KeyboardOnX, SpaceHeldOnShareOpensTheDialogAndRunsNothingInIt) {
    if (!testing::onX()) GTEST_SKIP() << "needs tests/silent_bus/run-on-x.sh";
    AppOnX on;
    signIn(on);
    if (::testing::Test::HasFatalFailure()) return;
    NoteComposeView* compose = createdNote(on);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_NE(compose, nullptr);
    QWidget& sheet = *compose->window();
    QWidget* share = compose->createdView()->shareButton();
    ASSERT_TRUE(tabTo(sheet, *share)) << "Tab does not reach Share";

    SpaceInShareDialogs presses;
    {
        test::ChildProcess holder({TESS_X_TYPIST, "--focus", std::to_string(sheet.winId()), "hold:space:2500"});
        QPointer<ShareDialog> dialog = shownShareDialog();
        ASSERT_FALSE(dialog.isNull()) << "Space on Share opened no dialog";
        typeOnX(*dialog, {});
        // The rest of the hold, delivered as it comes.
        testing::spinOnX(3s, [] { return false; });
        EXPECT_EQ(holder.exitStatus(), 0);
    }
    testing::spinOnX(500ms, [] { return false; });
    QPointer<ShareDialog> dialog = shownShareDialog();
    ASSERT_FALSE(dialog.isNull()) << "the held Space closed the dialog";
    EXPECT_GT(presses.count(), 0) << "no repeat reached the dialog";
    EXPECT_TRUE(on.pasteboard().copies.empty()) << "the held Space copied the link";

    typeOnX(*dialog, {"space"});
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return !on.pasteboard().copies.empty(); })) << "a new Space copied nothing";
    EXPECT_EQ(on.pasteboard().copies.size(), 1u);
}

}  // namespace click_ends_claim_on_x_test
}  // namespace
}  // namespace tess
