// The app as Orca, the desktop's screen reader, presents it: the whole app in this process on a
// private X server and desktop (tests/accessibility/run-with-atspi.sh), Orca beside it
// (tests/accessibility/run-with-orca.sh), keys typed from another X client as a keyboard types
// them, and what Orca says read from its debug log. Each case runs in a process of its own.
#include <QAccessible>
#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "app/TessarinApp.h"
#include "tests/accessibility/OrcaLog.h"
#include "tests/accessibility/StartedApp.h"
#include "tests/accessibility/TypedOnX.h"
#include "tests/keys_on_x/OnX.h"
#include "tests/support/TestService.h"
#include "ui/auth/LoginView.h"
#include "ui/design/TessErrorBanner.h"
#include "ui/design/TessTextField.h"
#include "ui/design/ToggleSwitch.h"

namespace tess {
namespace {
namespace orca_sign_in_test {

using namespace std::chrono_literals;

// Far above starting the app, Orca finding it and a few keys on a busy machine.
constexpr auto kPatience = 60s;

bool withOrca() { return testing::onX() && testing::OrcaLog::running(); }

// The sign-in screen of the app started as the program starts it, against a TLS test service
// that answers a sign-in with `reply`, shown where Orca reads it.
struct SignInScreen {
    explicit SignInScreen(test::ScriptedReply reply) : started(testing::StartedApp::Start{.signIn = std::move(reply)}) {}

    // Until the screen is up, the bridge on and Orca has said the user name field, clicked.
    bool readBy(testing::OrcaLog& orca) {
        if ((login = started.signInScreenWithTheBridgeOn()) == nullptr) return false;
        const std::size_t from = orca.mark();
        return type({"--focus", std::to_string(started.app->window().winId()), testing::clickAt(*login->usernameField())}) &&
               testing::spinOnX(kPatience, [&] { return orca.said(from, "Username"); });
    }

    // Keys from another X client, as a keyboard types them ("Tab", "click:x,y", plain text).
    bool type(const std::vector<std::string>& words) { return testing::typedOnX(words, kPatience); }

    testing::StartedApp started;
    LoginView* login = nullptr;
};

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

}  // namespace orca_sign_in_test
}  // namespace
}  // namespace tess
