#pragma once

#include <QWidget>

#include <memory>
#include <string_view>
#include <vector>

#include "core/platform/Pasteboard.h"
#include "core/settings/SettingsFeature.h"
#include "core/store/ScopedStore.h"
#include "core/store/Subscription.h"

namespace tess {

class ScreenBar;
class TapTarget;
class TessErrorBanner;
class TessPill;
class TextLabel;
class ToggleSwitch;

// The settings tab: account, credits, plan, team, the app-lock switch, history and help, and
// "Sign Out". Every choice goes to the store as an action (the app-lock switch shows what the
// store says is stored, with a notice when a flip could not be saved), except one thing the screen
// does itself: it copies the API key (marked secret, gone from the clipboard after two minutes
// unless something else was copied).
class SettingsView : public QWidget {
public:
    using FeatureStore = ScopedStore<SettingsFeature::State, SettingsFeature::Action>;

    static constexpr std::chrono::seconds kKeyCopyLifetime{120};
    static constexpr std::size_t kKeyPrefixLength = 12;
    static constexpr std::size_t kRenewalDateLength = 10;
    // Under the security section while the last flip of the app-lock switch could not be saved.
    static constexpr std::string_view kAppLockNotSavedMessage = "The app lock setting could not be saved.";

    SettingsView(FeatureStore store, std::shared_ptr<Pasteboard> pasteboard, QWidget* parent = nullptr);
    ~SettingsView() override;

    // The parts a test looks at.
    struct Rows {
        TextLabel* username = nullptr;
        TapTarget* apiKey = nullptr;
        TextLabel* apiKeyValue = nullptr;
        TessPill* balance = nullptr;
        TextLabel* breakdown = nullptr;
        TapTarget* buyCredits = nullptr;
        TextLabel* plan = nullptr;
        QWidget* activeDot = nullptr;
        QWidget* renews = nullptr;
        TextLabel* renewsValue = nullptr;
        TapTarget* manageSubscription = nullptr;
        TapTarget* upgrade = nullptr;
        QWidget* team = nullptr;
        TextLabel* teamValue = nullptr;
        QWidget* role = nullptr;
        TextLabel* roleValue = nullptr;
        TapTarget* manageTeam = nullptr;
        TapTarget* createTeam = nullptr;
        ToggleSwitch* appLock = nullptr;
        TessErrorBanner* appLockNotSaved = nullptr;
        TapTarget* history = nullptr;
        TapTarget* help = nullptr;
        TapTarget* signOut = nullptr;
    };
    const Rows& rows() const { return rows_; }
    ScreenBar* navigationBar() const { return bar_; }

protected:
    // The ground follows the look the screen sits in, which may change after it was built.
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildList();
    void render(const SettingsFeature::State& state);
    void copyAPIKey();

    FeatureStore store_;
    std::shared_ptr<Pasteboard> pasteboard_;
    std::vector<Subscription> subscriptions_;
    ScreenBar* bar_ = nullptr;
    Rows rows_;
};

}  // namespace tess
