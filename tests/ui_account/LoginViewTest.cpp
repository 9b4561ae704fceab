#include "ui/auth/LoginView.h"

#include <QApplication>
#include <QLineEdit>

#include <atomic>
#include <memory>

#include <gtest/gtest.h>

#include "core/api/APIClient.h"
#include "core/platform/KeychainClient.h"
#include "core/platform/UserDefaults.h"
#include "core/store/Gate.h"
#include "tests/ui_account/AccountScreen.h"
#include "ui/design/TapTarget.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessErrorBanner.h"
#include "ui/design/TessTextField.h"
#include "ui/design/ToggleSwitch.h"

namespace tess {
namespace {
namespace login_view_test {

using Feature = LoginFeature;
using State = Feature::State;
using Screen = testing::AccountScreen<Feature, LoginView>;

struct Service {
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    Gate held;

    Dependencies deps(KeychainClient keychain = KeychainClient::inMemory(),
                      UserDefaults defaults = UserDefaults::inMemory()) const {
        APIClient api = APIClient::unimplementedValue();
        api.login = [calls = calls, held = held](const LoginRequest& request, std::stop_token stop) {
            ++*calls;
            held.wait(stop);
            return LoginResponse{true, request.username};
        };
        Dependencies d = Dependencies::test();
        d.set(api);
        d.set(std::move(keychain));
        d.set(std::move(defaults));
        return d;
    }
};

TEST(LoginView, FacesEmptyFilledErrorAndLoading) {
    Service service;
    Screen screen(State{}, service.deps());
    screen.show();
    EXPECT_TRUE(screen.view->animating());
    EXPECT_FALSE(screen.view->errorBanner()->isVisible());
    EXPECT_EQ(screen.view->signInButton()->displayedTitle(), "SIGN IN");
    screen.png("login-empty");

    testing::typeInto(screen.view->usernameField()->editor(), "alice");
    testing::typeInto(screen.view->passwordField()->editor(), "pw");
    screen.view->rememberSwitch()->tap();
    EXPECT_EQ(screen.state().username, "alice");
    EXPECT_EQ(screen.state().password, "pw");
    EXPECT_TRUE(screen.state().rememberMe);
    EXPECT_TRUE(screen.view->rememberSwitch()->isOn());
    screen.png("login-filled");

    testing::typeInto(screen.view->passwordField()->editor(), "");
    screen.view->signInButton()->tap();
    QApplication::processEvents();
    EXPECT_TRUE(screen.view->errorBanner()->isVisible());
    EXPECT_EQ(screen.view->errorBanner()->message(), "Username and password are required.");
    testing::typeInto(screen.view->passwordField()->editor(), "pw");
    EXPECT_TRUE(screen.view->errorBanner()->isVisible());   // editing keeps the banner
    screen.png("login-error");

    screen.view->signInButton()->tap();
    QApplication::processEvents();
    EXPECT_TRUE(screen.view->signInButton()->isLoading());
    EXPECT_FALSE(screen.view->errorBanner()->isVisible());
    screen.png("login-loading");
    service.held.open();
    screen.deliver();
    EXPECT_FALSE(screen.view->signInButton()->isLoading());
}

TEST(LoginView, ReturnInThePasswordFieldSignsInEvenWhileLoadingAndInTheNameFieldDoesNothing) {
    Service service;
    State typed;
    typed.username = "alice";
    typed.password = "pw";
    Screen screen(typed, service.deps());
    screen.show();
    testing::pressReturn(screen.view->usernameField()->editor());
    EXPECT_FALSE(screen.state().isLoading);

    testing::pressReturn(screen.view->passwordField()->editor());
    ASSERT_TRUE(screen.state().isLoading);
    EXPECT_FALSE(screen.view->signInButton()->tap());   // the button refuses while loading
    testing::pressReturn(screen.view->passwordField()->editor());
    ASSERT_TRUE(service.held.waitForArrivals(2));
    EXPECT_EQ(*service.calls, 2);
    service.held.open();
    screen.deliver();
}

TEST(LoginView, ShowingThePageFillsRememberedCredentialsAndTheRegisterLinkReports) {
    Service service;
    KeychainClient keychain = KeychainClient::inMemory();
    keychain.save("remembered", "username", {});
    keychain.save(" secret ", "password", {});
    UserDefaults defaults = UserDefaults::inMemory();
    defaults.setBool(true, "loginRememberMe");
    State typed;
    typed.username = "typed";
    Screen screen(typed, service.deps(keychain, defaults));
    screen.show();
    screen.deliver();   // the keyring answers off the main thread
    EXPECT_EQ(screen.view->usernameField()->text(), "remembered");
    EXPECT_EQ(screen.view->passwordField()->text(), " secret ");
    EXPECT_TRUE(screen.view->rememberSwitch()->isOn());

    testing::typeInto(screen.view->usernameField()->editor(), "someone else");
    screen.view->registerLink()->tap();   // the sheet opens over the page: no new appearance
    QApplication::processEvents();
    EXPECT_EQ(screen.state().username, "someone else");
}

}  // namespace login_view_test
}  // namespace
}  // namespace tess
