#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <string_view>

#include "core/app/AppFeature.h"
#include "core/platform/HapticsRecorder.h"
#include "core/platform/AppGroupDefaults.h"
#include "core/platform/KeychainClient.h"
#include "core/platform/UnavailablePurchaseStore.h"
#include "core/platform/WidgetCenter.h"
#include "core/platform/OwnerAuthenticator.h"
#include "core/platform/UserDefaults.h"
#include "core/auth/SignOutClient.h"
#include "core/foundation/Unimplemented.h"
#include "core/push/DeviceTokenSource.h"
#include "tests/ui_app/DashboardScreen.h"
#include "tests/ui_notes/PlatformFakes.h"
#include "tests/ui_root/SignedIn.h"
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
// "Ada", switches in memory, the keychain in memory, no push token, a counted sign-out, no store
// purchases, recording platform layers.
struct ShellFakes {
    ShellFakes() {
        // A fake the test did not set fails the test, from whichever thread called it.
        previousHandler_ = setUnimplementedHandler(
            [](std::string_view what) { ADD_FAILURE() << "unset test dependency called: " << what; });
        context.dependencies = DashboardScreen::dependencies();
        APIClient api = context.dependencies.get<APIClient>();
        api.login = [](const LoginRequest&, std::stop_token) { return LoginResponse{true, "Ada"}; };
        context.dependencies.set(api);
        context.dependencies.set(defaults);
        context.dependencies.set(KeychainClient::inMemory());
        context.dependencies.set(DeviceTokenSource{[] { return std::optional<std::string>(); }});
        context.dependencies.set(SignOutClient{[count = signOuts](std::stop_token) { ++*count; }});
        // The signed-in tabs: no store purchases, and the widget's values go nowhere.
        context.dependencies.set(PurchaseStore(UnavailablePurchaseStore{}));
        context.dependencies.set(AppGroupDefaults{[](std::int64_t, const std::string&, std::uint64_t) {}});
        context.dependencies.set(WidgetCenter{[] {}});
        context.executor = std::make_shared<QtMainThreadExecutor>();
        context.services.pasteboard = std::make_shared<RecordingPasteboard>();
        context.services.haptics = std::make_shared<HapticsRecorder>();
        context.services.urlOpener = std::make_shared<RecordingUrlOpener>();
        context.services.share = std::make_shared<RecordingShareService>();
        context.documentPicker = std::make_shared<QtDocumentPicker>();
    }

    ~ShellFakes() { setUnimplementedHandler(previousHandler_); }
    ShellFakes(const ShellFakes&) = delete;
    ShellFakes& operator=(const ShellFakes&) = delete;

    void setLockSwitch(bool on) { defaults.setBool(on, std::string(UserDefaults::kBiometricLockEnabled)); }

    UserDefaults defaults = UserDefaults::inMemory();
    // Service sessions ended (a sign-out, or a launch while signed in).
    std::shared_ptr<std::atomic<int>> signOuts = std::make_shared<std::atomic<int>>(0);
    ShellContext context;

private:
    UnimplementedHandler previousHandler_;
};

// Every action a root store reduced, in order.
struct ActionLog {
    using Action = AppFeature::Action;

    // The root reducer, recording first; while `held` is set, it only records.
    std::function<Effect<Action>(AppFeature::State&, const Action&, const Dependencies&)> reducer() {
        return [log = actions, held = held](AppFeature::State& state, const Action& action, const Dependencies& deps) {
            log->push_back(action);
            if (*held) return Effect<Action>::none();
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
    std::shared_ptr<bool> held = std::make_shared<bool>(false);
};

}  // namespace tess::testing
