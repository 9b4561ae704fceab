#include <QAccessible>
#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <vector>

#include "core/platform/KeychainClient.h"
#include "core/platform/UserDefaults.h"
#include "tests/ui_account/AccountScreen.h"
#include "tests/ui_design/ToolsListening.h"
#include "ui/auth/LoginView.h"
#include "ui/design/TessTextField.h"

namespace tess {
namespace {
namespace login_secrets_accessibility_test {

using Feature = LoginFeature;
using State = Feature::State;
using Screen = testing::AccountScreen<Feature, LoginView>;

// The text each change to a field carries to assistive tools, by the field's editor.
struct Change {
    QObject* field;
    QString inserted;
    QString removed;
};

std::vector<Change>& changes() {
    static std::vector<Change> heard;
    return heard;
}

void hear(QAccessibleEvent* event) {
    switch (event->type()) {
        case QAccessible::TextInserted:
            changes().push_back({event->object(), static_cast<QAccessibleTextInsertEvent*>(event)->textInserted(), {}});
            break;
        case QAccessible::TextRemoved:
            changes().push_back({event->object(), {}, static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved()});
            break;
        case QAccessible::TextUpdated: {
            const auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
            changes().push_back({event->object(), update->textInserted(), update->textRemoved()});
            break;
        }
        default:
            break;
    }
}

// The remembered password fills the form each time the page shows (at start, after a sign-out),
// and leaves it when the form's value is emptied: tools hear each change as "•"s, never the
// password; the user name's changes carry its text as they are.
TEST(LoginSecretsAccessibility, TheRememberedPasswordFilledAndEmptiedReachesToolsAsBulletsOnly) {
    changes().clear();
    const testing::ToolsListening listening(&hear);
    KeychainClient keychain = KeychainClient::inMemory();
    keychain.save("ada", "username", {});
    keychain.save("Secret-77", "password", {});
    UserDefaults defaults = UserDefaults::inMemory();
    defaults.setBool(true, "loginRememberMe");
    Dependencies deps = Dependencies::test();
    deps.set(std::move(keychain));
    deps.set(std::move(defaults));
    Screen screen(State{}, std::move(deps));
    screen.show();
    screen.deliver();   // the keyring answers off the main thread
    QLineEdit* password = screen.view->passwordField()->editor();
    QLineEdit* name = screen.view->usernameField()->editor();
    ASSERT_EQ(password->text(), "Secret-77") << "filled";
    screen.store->send(Feature::Binding::set(&State::password, std::string()));
    ASSERT_EQ(password->text(), "");

    QString inserted;
    QString removed;
    QString named;
    for (const Change& change : changes()) {
        for (const QChar c : QStringLiteral("Secret-77")) {
            EXPECT_FALSE(change.inserted.contains(c) || change.removed.contains(c))
                << "a character of the password went out: " << change.inserted.toStdString() << change.removed.toStdString();
        }
        if (change.field == password) {
            inserted += change.inserted;
            removed += change.removed;
        }
        if (change.field == name) named += change.inserted;
    }
    const QString bullets(9, QChar(0x2022));
    EXPECT_EQ(inserted, bullets) << "the fill is told";
    EXPECT_EQ(removed, bullets) << "the emptying is told";
    EXPECT_EQ(named, "ada");
}

}  // namespace login_secrets_accessibility_test
}  // namespace
}  // namespace tess
