#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>

#include "core/app/AppFeature.h"
#include "core/platform/HapticsRecorder.h"
#include "core/platform/KeychainClient.h"
#include "core/platform/OwnerAuthenticator.h"
#include "core/platform/UserDefaults.h"
#include "core/push/DeviceTokenSource.h"
#include "tests/ui_app/DashboardScreen.h"
#include "tests/ui_notes/PlatformFakes.h"
#include "ui/app/ShellContext.h"
#include "ui/platform/QtDocumentPicker.h"
#include "ui/platform/QtMainThreadExecutor.h"

namespace tess::testing {

// The owner's check of tests: holds each attempt until the test answers it.
class HeldOwnerAuthenticator final : public OwnerAuthenticator {
public:
    void authenticate(const std::string& reason, std::function<void(Answer)> done) override {
        reasons.push_back(reason);
        pending_ = std::move(done);
    }
    bool asking() const { return static_cast<bool>(pending_); }
    void answer(Outcome outcome) {
        auto done = std::exchange(pending_, nullptr);
        if (done) done(Answer{outcome, {}});
    }

    std::vector<std::string> reasons;

private:
    std::function<void(Answer)> pending_;
};

// The app's context over fakes: the dashboard's fake service with a sign-in that names the user
// "Ada", switches in memory, the keychain in memory, no push token, recording platform layers.
struct ShellFakes {
    ShellFakes() {
        context.dependencies = DashboardScreen::dependencies();
        APIClient api = context.dependencies.get<APIClient>();
        api.login = [](const LoginRequest&, std::stop_token) { return LoginResponse{true, "Ada"}; };
        context.dependencies.set(api);
        context.dependencies.set(defaults);
        context.dependencies.set(KeychainClient::inMemory());
        context.dependencies.set(DeviceTokenSource{[] { return std::optional<std::string>(); }});
        context.executor = std::make_shared<QtMainThreadExecutor>();
        context.services.pasteboard = std::make_shared<RecordingPasteboard>();
        context.services.haptics = std::make_shared<HapticsRecorder>();
        context.services.urlOpener = std::make_shared<RecordingUrlOpener>();
        context.services.share = std::make_shared<RecordingShareService>();
        context.documentPicker = std::make_shared<QtDocumentPicker>();
    }

    void setLockSwitch(bool on) { defaults.setBool(on, std::string(UserDefaults::kBiometricLockEnabled)); }

    UserDefaults defaults = UserDefaults::inMemory();
    ShellContext context;
};

// Every action a root store reduced, in order.
struct ActionLog {
    using Action = AppFeature::Action;

    // The root reducer, recording first.
    std::function<Effect<Action>(AppFeature::State&, const Action&, const Dependencies&)> reducer() {
        return [log = actions](AppFeature::State& state, const Action& action, const Dependencies& deps) {
            log->push_back(action);
            return AppFeature::reduce(state, action, deps);
        };
    }

    template <class Case>
    int count() const {
        int n = 0;
        for (const auto& a : *actions) n += std::holds_alternative<Case>(a) ? 1 : 0;
        return n;
    }
    template <class Case>
    std::vector<Case> all() const {
        std::vector<Case> found;
        for (const auto& a : *actions) {
            if (const auto* c = std::get_if<Case>(&a)) found.push_back(*c);
        }
        return found;
    }

    std::shared_ptr<std::vector<Action>> actions = std::make_shared<std::vector<Action>>();
};

// A successful sign-in as the sign-in feature reports it.
inline AppFeature::Action signedIn(const std::string& username) {
    return AppFeature::Unauthenticated{AuthFlowFeature::Login{
        LoginFeature::LoginResponse{Result<LoginResponse, TessAPIError>::success(LoginResponse{true, username})}}};
}

}  // namespace tess::testing
