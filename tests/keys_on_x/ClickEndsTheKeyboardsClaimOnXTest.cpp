// The whole app on a private X server (tests/silent_bus/run-on-x.sh), keyboard and mouse mixed
// through real X events from another client: a key acts only where the ring shows. A control
// reached by Tab loses its ring to the next click anywhere, and Space then runs nothing there until
// a key brings the ring back, while typing in a field goes on; the share dialog, opened by a click,
// runs nothing on Space until Tab rings a control; opened with Space it keeps the keyboard's claim,
// and Space held there runs nothing in it; a created note's focus rings and runs Return when the
// note was made from the keyboard, and neither when it was made with the mouse; Return or Space
// held on a control that asks first leaves its message box open, also with a reader listening
// (run-with-atspi.sh), whose bridge sends each key on anew without its time.
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/TessarinApp.h"
#include "core/BuildConfig.h"
#include "core/notes/NoteHistoryClient.h"
#include "core/platform/AppStorePage.h"
#include "core/platform/UrlOpenerClient.h"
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
#include "ui/notes/NoteHistoryView.h"
#include "ui/notes/NoteRevealView.h"
#include "ui/platform/FreedesktopNotifications.h"
#include "ui/platform/QtShareService.h"
#include "ui/platform/ShareDialog.h"
#include "ui/settings/SettingsView.h"

namespace tess {
namespace {
namespace click_ends_claim_on_x_test {

using namespace std::chrono_literals;

// Far above starting the app, signing in and opening a sheet on a busy machine.
constexpr auto kPatience = 60s;

const std::string kNoteToken(64, 'c');

// The whole app over fakes: a sign-in that answers, a note's metadata and its reveal; `more`
// changes the fakes before the app is made.
struct AppOnX {
    explicit AppOnX(const std::function<void(Dependencies&)>& more = {}) {
        APIClient api = fakes.context.dependencies.get<APIClient>();
        api.getNoteMeta = [](const std::string&, std::stop_token) { return NoteMetaResponse{std::string("Keys"), 5, 1, false}; };
        api.revealNote = [](const std::string&, std::stop_token) {
            return NoteRevealResponse{"Keys", "the door code", std::nullopt, std::nullopt, 1, 1, true};
        };
        fakes.context.dependencies.set(api);
        if (more) more(fakes.context.dependencies);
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

// Counts the presses of one key the window system delivers to the program's windows (the bridge's
// copies included), so a test knows a key arrived before it looks for what it did.
class Presses : public QObject {
public:
    explicit Presses(int key) : key_(key) { QApplication::instance()->installEventFilter(this); }
    int count() const { return count_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && !watched->isWidgetType() && static_cast<QKeyEvent*>(event)->key() == key_) {
            ++count_;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int key_;
    int count_ = 0;
};

// Types `key` into `window`, and waits until it arrived and the event loop went round.
bool pressedOnX(const QWidget& window, const std::string& word, int key) {
    Presses presses(key);
    typeOnX(window, {word});
    const bool arrived = testing::spinOnX(kPatience, [&] { return presses.count() > 0; });
    testing::spinOnX(300ms, [] { return false; });
    return arrived;
}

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

TEST(KeyboardOnX, AClickEndsTheRingAndSpaceRunsNothingUntilAKeyBringsItBack) {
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
        EXPECT_EQ(QApplication::focusWidget(), scene.keyed.data()) << "the focus stays, as a reader hears it";
        ASSERT_TRUE(pressedOnX(*scene.window, "space", Qt::Key_Space));
        EXPECT_EQ(scene.did(), "") << "Space ran the control that shows no ring";

        // Tab on and round again brings the ring back, and Space runs the control.
        typeOnX(*scene.window, {"Tab"});
        ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return QApplication::focusWidget() != scene.keyed.data(); }));
        ASSERT_TRUE(tabTo(*scene.window, *scene.keyed));
        ASSERT_TRUE(KeyboardIntent::holdsKeyboardFocus(*scene.keyed));
        typeOnX(*scene.window, {"space"});
        EXPECT_TRUE(testing::spinOnX(kPatience, [&] { return !scene.did().empty(); })) << "Space ran nothing";
        EXPECT_EQ(scene.did(), scene.space);
    }
}

// A note written and created, Create clicked or run with Space after Tab; the sheet showing its created face.
NoteComposeView* createdNote(AppOnX& on, bool fromTheKeyboard = false) {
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
    if (fromTheKeyboard) {
        EXPECT_TRUE(tabTo(sheet, *compose->createButton())) << "Tab does not reach Create";
        typeOnX(sheet, {"space"});
    } else {
        typeOnX(sheet, {testing::clickAt(*compose->createButton())});
    }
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

TEST(KeyboardOnX, AShareDialogOpenedByAClickRunsNothingOnSpaceUntilAKeyRingsAControl) {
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

    // Space on the button that shows no ring copies nothing.
    ASSERT_TRUE(pressedOnX(*dialog, "space", Qt::Key_Space));
    EXPECT_TRUE(on.pasteboard().copies.empty()) << "Space copied the link where no ring shows";
    ASSERT_TRUE(dialog && dialog->isVisible());

    // Tab on and round again rings Copy Link; Space then copies the secret link and closes the dialog.
    typeOnX(*dialog, {"Tab"});
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return QApplication::focusWidget() != dialog->copyButton(); }));
    ASSERT_TRUE(tabTo(*dialog, *dialog->copyButton()));
    ASSERT_TRUE(KeyboardIntent::holdsKeyboardFocus(*dialog->copyButton()));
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

// A created note shows its link row with the focus the program gave the new page. Made from the
// keyboard, the row shows the ring and Return copies the link; made with the mouse, it shows none,
// and a stray Space or Return copies nothing.
TEST(KeyboardOnX, TheFocusTheProgramSetsRingsAndRunsOnlyAfterAKey) {
    if (!testing::onX()) GTEST_SKIP() << "needs tests/silent_bus/run-on-x.sh";
    struct Way {
        const char* name;
        bool fromTheKeyboard;
        std::size_t copies;
    };
    for (const Way way : {Way{"mouse", false, 0}, Way{"keyboard", true, 1}}) {
        SCOPED_TRACE(way.name);
        AppOnX on;
        signIn(on);
        if (::testing::Test::HasFatalFailure()) return;
        NoteComposeView* compose = createdNote(on, way.fromTheKeyboard);
        if (::testing::Test::HasFatalFailure()) return;
        ASSERT_NE(compose, nullptr);
        QWidget& sheet = *compose->window();
        typeOnX(sheet, {});
        QWidget* row = compose->createdView()->linkRow();
        ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return QApplication::focusWidget() == row; }))
            << "the created note's focus is on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
        EXPECT_EQ(KeyboardIntent::holdsKeyboardFocus(*row), way.fromTheKeyboard);
        EXPECT_EQ(showsRing(*row), way.fromTheKeyboard);
        testing::savePng(sheet, std::string("keys-on-x-created-note-focused-after-the-") + way.name);
        ASSERT_TRUE(pressedOnX(sheet, "Return", Qt::Key_Return));
        if (way.copies == 0) {
            ASSERT_TRUE(pressedOnX(sheet, "space", Qt::Key_Space));
        }
        EXPECT_EQ(on.pasteboard().copies.size(), way.copies);
    }
}

// Counts the windows of one kind the program opens, the key presses delivered to the last of them,
// and those of any window that came without a time: the accessibility bridge's copies.
class OpenedWindows : public QObject {
public:
    explicit OpenedWindows(std::function<bool(const QWidget&)> ofKind) : ofKind_(std::move(ofKind)) {
        QApplication::instance()->installEventFilter(this);
    }
    int opened() const { return opened_; }
    int pressesIn() const { return presses_; }
    int bridged() const { return bridged_; }
    // The last one opened, while it lasts.
    QWidget* last() const { return last_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->isWindow() && ofKind_(*window)) {
                ++opened_;
                last_ = window;
            }
        } else if (event->type() == QEvent::KeyPress && !watched->isWidgetType()) {
            if (last_ && watched == last_->windowHandle()) ++presses_;
            if (!event->spontaneous() && static_cast<QKeyEvent*>(event)->timestamp() == 0) ++bridged_;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(const QWidget&)> ofKind_;
    int opened_ = 0;
    int presses_ = 0;
    int bridged_ = 0;
    QPointer<QWidget> last_;
};

// A control that opens a window of its own, reached by Tab; what ran, in that window or behind it
// (empty when nothing).
struct OpensAWindow {
    QPointer<QWidget> window;
    QPointer<QWidget> control;
    std::function<bool(const QWidget&)> opensKind;
    std::function<std::string()> ran;
};

bool isShareDialog(const QWidget& window) { return qobject_cast<const ShareDialog*>(&window) != nullptr; }
bool isMessageBox(const QWidget& window) { return qobject_cast<const QMessageBox*>(&window) != nullptr; }

// Share on a created note: the secret link copied is what ran.
OpensAWindow shareScene(AppOnX& on) {
    signIn(on);
    if (::testing::Test::HasFatalFailure()) return {};
    NoteComposeView* compose = createdNote(on);
    if (!compose) return {};
    testing::RecordingPasteboard& pasteboard = on.pasteboard();
    return {compose->window(), compose->createdView()->shareButton(), isShareDialog, [&pasteboard]() -> std::string {
                const std::size_t copies = pasteboard.copies.size();
                return copies == 0 ? "" : "copies of the link: " + std::to_string(copies);
            }};
}

void openSettings(AppOnX& on) {
    signIn(on);
    auto* tabs = on.app->window().findChild<MainTabView*>();
    if (!tabs) return;
    TabBar* bar = tabs->tabBar();
    typeOnX(on.app->window(), {testing::clickAt(*bar->item(bar->count() - 1))});
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return tabs->settings() && tabs->settings()->isVisible(); }));
}

// One created note in the history, whose clearing is counted.
std::function<void(Dependencies&)> oneNoteInHistory(std::shared_ptr<std::atomic<int>> cleared) {
    return [cleared](Dependencies& deps) {
        NoteHistoryClient history = NoteHistoryClient::mock();
        history.load = [] {
            return std::vector<LocalNote>{
                {std::string(32, 'd'), std::string(32, 'e'), std::string("Keys"), 1, "2030-01-01 00:00:00", 1765500000.0}};
        };
        history.deleteAll = [cleared](std::stop_token) { ++*cleared; };
        deps.set(history);
    };
}

// Clear All on the Created Notes sheet, opened from Settings by clicks: the history cleared is what ran.
OpensAWindow clearAllScene(AppOnX& on, const std::shared_ptr<std::atomic<int>>& cleared) {
    openSettings(on);
    auto* tabs = on.app->window().findChild<MainTabView*>();
    if (::testing::Test::HasFatalFailure() || !tabs) return {};
    typeOnX(on.app->window(), {testing::clickAt(*tabs->settings()->rows().history)});
    NoteHistoryView* history = nullptr;
    EXPECT_TRUE(testing::spinOnX(kPatience, [&] {
        SheetDialog* sheet = tabs->sheet(MainTabView::Sheet::history);
        history = sheet ? shownIn<NoteHistoryView>(*sheet) : nullptr;
        return history && history->rowCount() == 1 && history->clearAllButton()->isVisible();
    })) << "no Created Notes sheet with a note shows";
    if (!history) return {};
    settle(*history->window());
    return {history->window(), history->clearAllButton(), isMessageBox,
            [cleared]() -> std::string { return *cleared == 0 ? "" : "the history cleared"; }};
}

// A renewing plan, and no program on the desktop that takes the store's page.
std::function<void(Dependencies&)> renewingPlanWithNoStoreProgram(std::shared_ptr<std::atomic<int>> handedOn) {
    return [handedOn](Dependencies& deps) {
        APIClient api = deps.get<APIClient>();
        api.account = [](std::stop_token) {
            AccountResponse account;
            account.subscription = SubscriptionInfo{SubscriptionTier::pro, std::string("active"), std::string("2030-01-01T00:00:00Z")};
            return account;
        };
        deps.set(api);
        deps.set(AppStorePage{"apps.example.net"});
        deps.set(UrlOpenerClient{[handedOn](const std::string&, std::stop_token) {
            ++*handedOn;
            return false;
        }});
    };
}

// Manage Subscription in Settings: the store's page handed on, and the message that names it as
// no program took it. The page handed on again is what ran.
OpensAWindow manageSubscriptionScene(AppOnX& on, const std::shared_ptr<std::atomic<int>>& handedOn) {
    openSettings(on);
    auto* tabs = on.app->window().findChild<MainTabView*>();
    if (::testing::Test::HasFatalFailure() || !tabs) return {};
    QWidget* manage = tabs->settings()->rows().manageSubscription;
    EXPECT_TRUE(testing::spinOnX(kPatience, [&] { return manage->isVisible(); })) << "no Manage Subscription shows";
    return {&on.app->window(), manage, isMessageBox, [handedOn]() -> std::string {
                return *handedOn <= 1 ? "" : "times the page was handed on: " + std::to_string(*handedOn);
            }};
}

bool onAtSpi() { return testing::onX() && !qEnvironmentVariableIsEmpty("TESS_A11Y_LAUNCHER_PID"); }

// A screen reader registered for the events it follows, as one does as it starts: from then on
// Qt's bridge hands each key to the registry and sends it on to the app anew.
class ReaderListening {
public:
    ReaderListening() { reader_.start(QStringLiteral(TESS_ATSPI_READER), {QStringLiteral("listen")}); }
    ~ReaderListening() {
        reader_.kill();
        reader_.waitForFinished();
    }
    ReaderListening(const ReaderListening&) = delete;
    ReaderListening& operator=(const ReaderListening&) = delete;

    bool listening() {
        return testing::spinOnX(kPatience, [&] { return said_.append(reader_.readAllStandardOutput()).contains("listening\n"); });
    }

private:
    QProcess reader_;
    QByteArray said_;
};

// Whether the X server shows `window` where it stands: its own picture there on the screen.
bool onTheScreen(QWidget& window) {
    QScreen* screen = window.screen();
    const QRect where = window.frameGeometry();
    if (!screen || !screen->geometry().contains(where)) return false;
    const QImage seen = screen->grabWindow(0, where.x(), where.y(), where.width(), where.height()).toImage();
    const QImage own = window.grab().toImage().scaled(seen.size());
    int alike = 0;
    int all = 0;
    for (int y = 0; y < seen.height(); y += 4) {
        for (int x = 0; x < seen.width(); x += 4, ++all) {
            const QColor a = seen.pixelColor(x, y);
            const QColor b = own.pixelColor(x, y);
            alike += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= 24;
        }
    }
    return all > 0 && alike * 10 >= all * 9;
}

// A key held a second and a half on a control reached by Tab that opens a window of its own: the
// window opens once, the desktop hands it the keyboard while the key is still down, and the repeats
// the X server makes of it go on into it and run nothing there nor behind it (no copy of the secret
// link; the history not cleared; the store's page not handed on again), so the window is still on
// the screen once the key is let go. Pressed anew, the key runs the window's focused control. The
// same with a reader listening (run-with-atspi.sh), where every key comes again from the bridge,
// late and without its time; those rows run there, the others on the bare X server.
TEST(KeyboardOnX, AKeyHeldOnAControlThatOpensAWindowRunsNothingInIt) {
    if (!testing::onX()) GTEST_SKIP() << "needs tests/silent_bus/run-on-x.sh";
    struct Row {
        const char* name;
        const char* key;
        const char* picture;
        std::function<void(Dependencies&)> fakes;
        std::function<OpensAWindow(AppOnX&)> open;
        // What the key, let go and pressed anew, runs: the window's focused control (Cancel or OK
        // in a message box), which closes it.
        std::string again;
        bool reader = false;
    };
    const auto cleared = std::make_shared<std::atomic<int>>(0);
    const auto handedOn = std::make_shared<std::atomic<int>>(0);
    const auto clearAll = [cleared](AppOnX& on) { return clearAllScene(on, cleared); };
    const auto manage = [handedOn](AppOnX& on) { return manageSubscriptionScene(on, handedOn); };
    const std::vector<Row> table{
        {"Space held on Share", "space", "share-space", {}, shareScene, "copies of the link: 1"},
        {"Return held on Clear All", "Return", "clear-all-return", oneNoteInHistory(cleared), clearAll, ""},
        {"Space held on Clear All", "space", "clear-all-space", oneNoteInHistory(cleared), clearAll, ""},
        {"Return held on Manage Subscription", "Return", "manage-subscription-return",
         renewingPlanWithNoStoreProgram(handedOn), manage, ""},
        {"Space held on Manage Subscription", "space", "manage-subscription-space", renewingPlanWithNoStoreProgram(handedOn),
         manage, ""},
        {"Space held on Manage Subscription, a reader listening", "space", "manage-subscription-space-reader",
         renewingPlanWithNoStoreProgram(handedOn), manage, "", true},
    };
    for (const Row& row : table) {
        if (row.reader != onAtSpi()) continue;
        SCOPED_TRACE(row.name);
        *cleared = 0;
        *handedOn = 0;
        std::optional<ReaderListening> reader;
        if (row.reader) {
            ASSERT_TRUE(reader.emplace().listening()) << "the reader did not start";
        }
        AppOnX on(row.fakes);
        const OpensAWindow scene = row.open(on);
        if (::testing::Test::HasFatalFailure()) return;
        ASSERT_TRUE(scene.window && scene.control);
        ASSERT_TRUE(tabTo(*scene.window, *scene.control)) << "Tab does not reach the control";

        OpenedWindows windows(scene.opensKind);
        // With a reader, the bridge sends the keys on anew: a modifier alone, until one came so.
        if (row.reader) {
            ASSERT_TRUE(testing::spinOnX(kPatience, [&] {
                typeOnX(*scene.window, {"Shift_L"});
                return testing::spinOnX(1s, [&] { return windows.bridged() > 0; });
            })) << "no key came from the bridge";
        }
        QProcess holder;
        holder.start(QStringLiteral(TESS_X_TYPIST), {QStringLiteral("--focus"), QString::number(scene.window->winId()),
                                                     QStringLiteral("hold:%1:1500").arg(QLatin1String(row.key))});
        ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return windows.last() && windows.last()->isVisible(); }))
            << "the key opened no window";
        const QPointer<QWidget> opened = windows.last();
        typeOnX(*opened, {});
        // The rest of the hold, delivered as it comes.
        ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return holder.state() == QProcess::NotRunning; }));
        EXPECT_EQ(holder.exitCode(), 0);
        testing::spinOnX(500ms, [] { return false; });

        EXPECT_GT(windows.pressesIn(), 0) << "no repeat reached the window";
        EXPECT_EQ(windows.opened(), 1) << "the window opened again";
        EXPECT_TRUE(opened && opened->isVisible()) << "the held key closed the window";
        if (!opened || !opened->isVisible()) continue;
        EXPECT_EQ(scene.ran(), "");
        EXPECT_TRUE(onTheScreen(*opened)) << "the window is not to be seen at " << opened->frameGeometry().x() << ","
                                          << opened->frameGeometry().y();
        testing::savePng(*opened, std::string("keys-on-x-held-") + row.picture);

        typeOnX(*opened, {row.key});
        EXPECT_TRUE(testing::spinOnX(kPatience, [&] { return !opened || !opened->isVisible(); })) << "a new press left it open";
        testing::spinOnX(300ms, [] { return false; });
        EXPECT_EQ(scene.ran(), row.again);
        EXPECT_EQ(windows.opened(), 1);
    }
}

}  // namespace click_ends_claim_on_x_test
}  // namespace
}  // namespace tess
