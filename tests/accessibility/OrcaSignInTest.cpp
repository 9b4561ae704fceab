// The app as Orca, the desktop's screen reader, presents it: the whole app in this process on a
// private X server and desktop (tests/accessibility/run-with-atspi.sh), Orca beside it
// (tests/accessibility/run-with-orca.sh), keys typed from another X client as a keyboard types
// them, and what Orca says read from its debug log. Each case runs in a process of its own.
#include <QAccessible>
#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/TessarinApp.h"
#include "tests/accessibility/OrcaLog.h"
#include "tests/accessibility/StartedApp.h"
#include "tests/accessibility/Stopped.h"
#include "tests/accessibility/TypedOnX.h"
#include "tests/keys_on_x/OnX.h"
#include "tests/support/TestService.h"
#include "ui/app/AuthFlowView.h"
#include "ui/app/MainTabView.h"
#include "ui/app/SheetDialog.h"
#include "ui/app/TabBar.h"
#include "ui/app/TabBarItem.h"
#include "ui/auth/RegisterView.h"
#include "ui/auth/LoginView.h"
#include "ui/design/TessErrorBanner.h"
#include "ui/design/TessTextField.h"
#include "ui/design/ToggleSwitch.h"
#include "ui/settings/SettingsView.h"

namespace tess {
namespace {
namespace orca_sign_in_test {

using namespace std::chrono_literals;

// Far above starting the app, Orca finding it and a few keys on a busy machine.
constexpr auto kPatience = 60s;

bool withOrca() { return testing::onX() && testing::OrcaLog::running(); }

// The settings page shown, if any: it has no meta-object of its own, so findChild would take any widget.
SettingsView* shownSettings(TessarinApp& app) {
    for (QWidget* widget : app.window().findChildren<QWidget*>()) {
        if (auto* settings = dynamic_cast<SettingsView*>(widget); settings && settings->isVisible()) return settings;
    }
    return nullptr;
}

// The sign-in screen of the app started as the program starts it, against a TLS test service
// that answers a sign-in with `reply`, shown where Orca reads it.
struct SignInScreen {
    explicit SignInScreen(test::ScriptedReply reply) : started(testing::StartedApp::Start{.signIn = std::move(reply)}) {}

    // Until the screen is up, the bridge on and, once the window has the keyboard (as a window
    // manager gives it to a window that appears; a bare X server has none), Orca has said the user
    // name field the screen starts in, untouched.
    bool readBy(testing::OrcaLog& orca) {
        if ((login = started.signInScreenWithTheBridgeOn()) == nullptr) return false;
        return type({"--focus", std::to_string(started.app->window().winId())}) &&
               testing::spinOnX(kPatience, [&] { return orca.said(0, "Username text"); });
    }

    // Tab, one key at a time, until `target` has the keyboard, each next key once Orca has said
    // where the last one went, as a person listening does. Keys faster than Orca on a busy machine
    // make it skip to the newest focus, and Orca 43 then says nothing of it when the focus it
    // skipped from is gone (the sign-in screen, after signing in).
    bool tabTo(const QWidget& target, testing::OrcaLog& orca) {
        for (int i = 0; i < 40 && QApplication::focusWidget() != &target; ++i) {
            const QWidget* before = QApplication::focusWidget();
            const std::size_t from = orca.mark();
            if (!type({"Tab"})) return false;
            testing::spinOnX(kPatience, [&] { return QApplication::focusWidget() != before; });
            if (!saidWhereTheFocusIs(orca, from)) return false;
        }
        return QApplication::focusWidget() == &target;
    }

    // Until Orca has said, since `from`, the name of what has the keyboard.
    bool saidWhereTheFocusIs(testing::OrcaLog& orca, std::size_t from) {
        QWidget* focus = QApplication::focusWidget();
        QAccessibleInterface* focused = focus == nullptr ? nullptr : QAccessible::queryAccessibleInterface(focus);
        const std::string name = focused == nullptr ? std::string() : focused->text(QAccessible::Name).toStdString();
        return name.empty() || testing::spinOnX(kPatience, [&] { return orca.said(from, name); });
    }

    // Signed in from the keyboard, then the Settings page opened from its tab, each key once Orca
    // has said where the last one went: the page, or null.
    SettingsView* settingsAfterSigningIn(testing::OrcaLog& orca) {
        const std::size_t focusesBefore = orca.focuses().size();
        if (!type({"ada", "Tab", "pw", "Return"}) ||
            !testing::spinOnX(kPatience, [&] { return (tabs = started.app->window().findChild<MainTabView*>()) != nullptr; })) {
            return nullptr;
        }
        // Orca 43 can leave the first control after signing in unsaid on a busy machine: the focus it
        // comes from, on the sign-in screen, is gone by then, and reading that one's parent fails.
        // Taken, it is where the next key is said from.
        QWidget* first = nullptr;
        if (!testing::spinOnX(kPatience, [&] { return (first = QApplication::focusWidget()) != nullptr && tabs->isAncestorOf(first); })) {
            return nullptr;
        }
        const std::string firstName = QAccessible::queryAccessibleInterface(first)->text(QAccessible::Name).toStdString();
        if (!testing::spinOnX(kPatience, [&] { return orca.tookFocus(focusesBefore, firstName); }) ||
            !tabTo(*tabs->tabBar()->item(4), orca) || !type({"space"})) {
            return nullptr;
        }
        SettingsView* settings = nullptr;
        testing::spinOnX(kPatience, [&] { return (settings = shownSettings(*started.app)) != nullptr; });
        return settings;
    }

    // Keys from another X client, as a keyboard types them ("Tab", "click:x,y", plain text).
    bool type(const std::vector<std::string>& words) { return testing::typedOnX(words, kPatience); }

    testing::StartedApp started;
    LoginView* login = nullptr;
    MainTabView* tabs = nullptr;
};

// Read by Orca, signed in from the keyboard and on the Settings page, each key once Orca has said
// where the last one went.
void readAndOnSettings(SignInScreen& screen, testing::OrcaLog& orca, SettingsView*& settings) {
    ASSERT_TRUE(screen.readBy(orca)) << "Orca said:" << orca.describe();
    const std::size_t signingIn = orca.mark();
    settings = screen.settingsAfterSigningIn(orca);
    ASSERT_NE(settings, nullptr) << "Settings not reached:" << orca.describe(signingIn);
}

// Typed into the password field, the password is not said, neither whole nor a character at a
// time: Orca says what each change of the field carries, a "•", where it says the letters typed
// into the user name field.
TEST(OrcaOnX, APasswordTypedOnTheSignInScreenIsNeverSpoken) {
    if (!withOrca()) GTEST_SKIP() << "needs tests/accessibility/run-with-orca.sh inside run-with-atspi.sh on run-on-x.sh";
    testing::OrcaLog orca;
    SignInScreen screen(test::ScriptedReply::json(200, R"({"success":true,"username":"ada"})"));
    ASSERT_TRUE(screen.readBy(orca)) << "Orca said:" << orca.describe();

    const std::string password = "zqx79v";
    const std::size_t from = orca.mark();
    // Keys only (the bridge holds each key until the registry has passed it to Orca, a click not),
    // and the password once Orca has said its field, as a person types: Orca echoes a key by what
    // it knows has the focus, and takes the focus's move from the app after the keys.
    ASSERT_TRUE(screen.type({"ada", "Tab"}));
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return orca.said(from, "Password"); })) << orca.describe(from);
    ASSERT_TRUE(screen.type({password, "Tab"}));
    // Orca takes the app's events in order: once it has said the control after the password
    // field, it has taken every change of that field.
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return orca.said(from, "Remember me"); })) << orca.describe(from);
    EXPECT_EQ(screen.login->usernameField()->text(), QStringLiteral("ada"));
    EXPECT_EQ(screen.login->passwordField()->text(), QString::fromStdString(password));

    EXPECT_GE(orca.saidAlone(from, "d"), 1) << "the user name, letter by letter:" << orca.describe(from);
    EXPECT_GE(orca.saidAlone(from, "\u2022"), 1) << "the password's changes, as Orca hears them:" << orca.describe(from);
    const std::vector<std::string>& spoken = orca.spoken();
    for (std::size_t i = from; i < spoken.size(); ++i) {
        const std::string sentence = testing::OrcaLog::trimmed(spoken[i]);
        EXPECT_EQ(sentence.find(password), std::string::npos) << "the password said: '" << sentence << "'";
        for (const char c : password) {
            EXPECT_FALSE(sentence.size() == 1 && std::tolower(static_cast<unsigned char>(sentence[0])) == c)
                << "a character of the password said: '" << sentence << "'" << orca.describe(from);
        }
    }
}

// A refused sign-in shows its message in the banner, without moving the focus, and Orca says it.
TEST(OrcaOnX, AFailedSignInsErrorIsSpoken) {
    if (!withOrca()) GTEST_SKIP() << "needs tests/accessibility/run-with-orca.sh inside run-with-atspi.sh on run-on-x.sh";
    testing::OrcaLog orca;
    SignInScreen screen(test::ScriptedReply::json(400, R"({"error":"Wrong password."})"));
    ASSERT_TRUE(screen.readBy(orca)) << "Orca said:" << orca.describe();

    const std::size_t from = orca.mark();
    ASSERT_TRUE(screen.type({"ada", "Tab", "wrong", "Return"}));
    TessErrorBanner* banner = screen.login->errorBanner();
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return banner->isVisible() && !banner->message().isEmpty(); }))
        << "the sign-in was not refused";
    const std::string message = banner->message().toStdString();
    EXPECT_TRUE(testing::spinOnX(kPatience, [&] { return orca.said(from, message); }))
        << "'" << message << "' not said; Orca said:" << orca.describe(from);
}

// The app started while its accessibility bus is stopped, and the bus going on a few seconds
// later: Orca hears it as if the bus had answered at the start, the field the window starts in,
// each letter typed, and the focus moved by a key.
TEST(OrcaOnX, AnAppStartedWhileItsBusIsStoppedIsHeardOnceTheBusGoesOn) {
    if (!withOrca()) GTEST_SKIP() << "needs tests/accessibility/run-with-orca.sh inside run-with-atspi.sh on run-on-x.sh";
    testing::OrcaLog orca;
    std::optional<SignInScreen> screen;
    {
        const testing::Stopped silent(testing::accessibilityBusDaemon());
        ASSERT_TRUE(silent.stopped());
        screen.emplace(test::ScriptedReply::json(200, R"({"success":true,"username":"ada"})"));
        testing::spinOnX(3s, [] { return false; });
    }
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return screen->started.backs == 1; })) << "the bus was not found";
    ASSERT_TRUE(screen->readBy(orca)) << "Orca said:" << orca.describe();
    const std::size_t from = orca.mark();
    ASSERT_TRUE(screen->type({"ada", "Tab"}));
    EXPECT_TRUE(testing::spinOnX(kPatience, [&] { return orca.said(from, "Password"); })) << orca.describe(from);
    EXPECT_GE(orca.saidAlone(from, "d"), 1) << "the letters typed:" << orca.describe(from);
}

// Whether every sentence since `from` is one of `expected`, a key Orca echoes aside; those that are
// not are put in `others`.
bool saidOnly(testing::OrcaLog& orca, std::size_t from, const std::vector<std::string>& expected, std::string& others) {
    static const std::vector<std::string> keys = {"tab", "space", "escape"};
    const std::vector<std::string>& spoken = orca.spoken();
    for (std::size_t i = from; i < spoken.size(); ++i) {
        const std::string sentence = testing::OrcaLog::trimmed(spoken[i]);
        const auto within = [&](const std::string& part) { return sentence.find(part) != std::string::npos; };
        if (std::find(keys.begin(), keys.end(), sentence) == keys.end() &&
            std::none_of(expected.begin(), expected.end(), within)) {
            others += "\n  '" + sentence + "'";
        }
    }
    return others.empty();
}

// Opened from the keyboard, the registration sheet is said once, as a dialog by its title, then its
// first field, with nothing between; closed with Escape, the window it stood over takes the keyboard
// back (from the window manager on a desktop, from this test on a bare X server) and the link the
// sheet was opened from is said once.
TEST(OrcaOnX, TheRegistrationSheetIsSaidOnceAsItOpensAndItsOpenerOnceAsItCloses) {
    if (!withOrca()) GTEST_SKIP() << "needs tests/accessibility/run-with-orca.sh inside run-with-atspi.sh on run-on-x.sh";
    testing::OrcaLog orca;
    SignInScreen screen(test::ScriptedReply::json(200, R"({"success":true,"username":"ada"})"));
    ASSERT_TRUE(screen.readBy(orca)) << "Orca said:" << orca.describe();
    TapTarget* link = screen.login->registerLink();
    ASSERT_TRUE(screen.tabTo(*link, orca)) << "Orca said:" << orca.describe();
    const std::string linkName = "No account? Register";
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return orca.said(0, linkName); })) << orca.describe();
    auto* flow = screen.started.app->window().findChild<AuthFlowView*>();
    ASSERT_NE(flow, nullptr);

    std::size_t from = orca.mark();
    ASSERT_TRUE(screen.type({"space"}));
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] {
        return flow->registerView() != nullptr && QApplication::focusWidget() == flow->registerView()->usernameField()->editor();
    })) << "the sheet's first field has not the keyboard";
    RegisterView& view = *flow->registerView();
    const std::string field = view.usernameField()->placeholder().toStdString();
    // Orca takes the app's events in order: once it has said the next field, Tab away from the
    // first, it has taken every one the sheet sent as it opened.
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return orca.said(from, field); })) << orca.describe(from);
    ASSERT_TRUE(screen.type({"Tab"}));
    const std::string next = view.emailField()->placeholder().toStdString();
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return orca.said(from, next); })) << orca.describe(from);
    const std::string title = flow->registerSheet()->windowTitle().toStdString() + " dialog";
    EXPECT_EQ(title, "Register dialog");
    const auto begins = [&](const std::string& sentence) { return testing::OrcaLog::trimmed(sentence).starts_with(title); };
    EXPECT_EQ(std::count_if(orca.spoken().begin() + static_cast<std::ptrdiff_t>(from), orca.spoken().end(), begins), 1)
        << "the sheet, said as it opened:" << orca.describe(from);
    EXPECT_EQ(orca.saidAlone(from, field + " text."), 1) << "its first field:" << orca.describe(from);
    std::string others;
    EXPECT_TRUE(saidOnly(orca, from, {title, field, next}, others)) << "said beside the sheet:" << others;

    from = orca.mark();
    ASSERT_TRUE(screen.type({"Escape"}));
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return flow->registerSheet() == nullptr; })) << "Escape left the sheet open";
    ASSERT_TRUE(screen.type({"--focus", std::to_string(screen.started.app->window().winId())}));
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return QApplication::focusWidget() == link; }))
        << "the keyboard is not back on the link";
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return orca.said(from, linkName); })) << orca.describe(from);
    // Past the link, Tab goes round to the first field: once that is said, so is all the close sent.
    ASSERT_TRUE(screen.type({"Tab"}));
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return orca.said(from, "Username text"); })) << orca.describe(from);
    EXPECT_EQ(orca.saidAlone(from, linkName + " link."), 1) << "the link, said as the sheet closed:" << orca.describe(from);
    others.clear();
    const std::string window = screen.started.app->window().windowTitle().toStdString() + " frame.";
    EXPECT_TRUE(saidOnly(orca, from, {window, linkName, "Username text"}, others)) << "said beside the link:" << others;
}

// A signed-in sheet the same way: Help Guide, opened from its row in Settings by the keyboard, is
// said once, then the bar's Done it starts on (it has no control of its own); closed with Escape,
// its row is said once.
TEST(OrcaOnX, TheHelpGuideSheetIsSaidOnceAsItOpensAndItsRowOnceAsItCloses) {
    if (!withOrca()) GTEST_SKIP() << "needs tests/accessibility/run-with-orca.sh inside run-with-atspi.sh on run-on-x.sh";
    testing::OrcaLog orca;
    SignInScreen screen(test::ScriptedReply::json(200, R"({"success":true,"username":"ada"})"));
    SettingsView* settings = nullptr;
    ASSERT_NO_FATAL_FAILURE(readAndOnSettings(screen, orca, settings));
    TapTarget* row = settings->rows().help;
    ASSERT_TRUE(screen.tabTo(*row, orca)) << "the Help Guide row not reached:" << orca.describe();
    const std::string rowName = QAccessible::queryAccessibleInterface(row)->text(QAccessible::Name).toStdString();
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return orca.said(0, rowName); })) << orca.describe();

    std::size_t from = orca.mark();
    ASSERT_TRUE(screen.type({"space"}));
    SheetDialog* sheet = nullptr;
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] {
        sheet = screen.tabs->sheet(MainTabView::Sheet::help);
        return sheet != nullptr && QApplication::focusWidget() == sheet->button();
    })) << "the sheet's Done has not the keyboard";
    const std::string title = sheet->windowTitle().toStdString() + " dialog";
    EXPECT_EQ(title, "Help Guide dialog");
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return orca.said(from, "Done"); })) << orca.describe(from);

    const std::size_t closing = orca.mark();
    ASSERT_TRUE(screen.type({"Escape"}));
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return screen.tabs->sheet(MainTabView::Sheet::help) == nullptr; }))
        << "Escape left the sheet open";
    ASSERT_TRUE(screen.type({"--focus", std::to_string(screen.started.app->window().winId())}));
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return QApplication::focusWidget() == row; }))
        << "the keyboard is not back on the row";
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return orca.said(closing, rowName); })) << orca.describe(closing);
    // Tab on to the next row: once it is said, so is all the close sent.
    const QWidget* before = QApplication::focusWidget();
    ASSERT_TRUE(screen.type({"Tab"}));
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return QApplication::focusWidget() != before; }));
    const std::string after = QAccessible::queryAccessibleInterface(QApplication::focusWidget())->text(QAccessible::Name).toStdString();
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return orca.said(closing, after); })) << orca.describe(closing);

    const auto count = [&](std::size_t first, std::size_t last, const std::string& start) {
        const auto& spoken = orca.spoken();
        return std::count_if(spoken.begin() + static_cast<std::ptrdiff_t>(first), spoken.begin() + static_cast<std::ptrdiff_t>(last),
                             [&](const std::string& sentence) { return testing::OrcaLog::trimmed(sentence).starts_with(start); });
    };
    EXPECT_EQ(count(from, closing, title), 1) << "the sheet, said as it opened:" << orca.describe(from);
    EXPECT_EQ(count(closing, orca.mark(), title), 0) << "the sheet, said as it closed:" << orca.describe(closing);
    EXPECT_EQ(count(closing, orca.mark(), rowName), 1) << "its row, said as it closed:" << orca.describe(closing);
}

// Signing out from the keyboard replaces the whole window, the focused row and all: the sign-in
// screen that comes is said, where Orca said nothing before.
TEST(OrcaOnX, SigningOutIsSaid) {
    if (!withOrca()) GTEST_SKIP() << "needs tests/accessibility/run-with-orca.sh inside run-with-atspi.sh on run-on-x.sh";
    testing::OrcaLog orca;
    SignInScreen screen(test::ScriptedReply::json(200, R"({"success":true,"username":"ada"})"));
    SettingsView* settings = nullptr;
    ASSERT_NO_FATAL_FAILURE(readAndOnSettings(screen, orca, settings));
    ASSERT_TRUE(screen.tabTo(*settings->rows().signOut, orca)) << "Sign Out not reached:" << orca.describe();

    const std::size_t from = orca.mark();
    ASSERT_TRUE(screen.type({"space"}));
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return testing::loginViewOf(*screen.started.app) != nullptr; })) << "not signed out";
    EXPECT_TRUE(testing::spinOnX(kPatience, [&] { return orca.said(from, "Signed out"); }))
        << "signing out not said; Orca said:" << orca.describe(from);
}

}  // namespace orca_sign_in_test
}  // namespace
}  // namespace tess
