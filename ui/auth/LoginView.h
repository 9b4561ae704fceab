#pragma once

#include <QWidget>

#include <vector>

#include "core/auth/LoginFeature.h"
#include "core/store/ScopedStore.h"
#include "core/store/Subscription.h"

namespace tess {

class FrameTicker;
class ShimmerTitle;
class SymbolView;
class TapTarget;
class TessButton;
class TessErrorBanner;
class TessTextField;
class ToggleSwitch;

// The sign-in screen: the header with its two looping animations, name and password, "Remember
// me", the error banner, "Sign In" and the way to registration. Each time the page becomes
// current it sends onAppear (which may fill the form), so a host presents the registration sheet
// over it without hiding it.
class LoginView : public QWidget {
public:
    using FeatureStore = ScopedStore<LoginFeature::State, LoginFeature::Action>;

    static constexpr double kShimmerStart = -1.0;
    static constexpr double kShimmerEnd = 2.0;
    static constexpr double kPulseLow = 0.3;
    static constexpr double kPulseHigh = 1.0;
    static constexpr int kAnimationMs = 3000;
    static constexpr int kHeaderFrameIntervalMs = 33;

    explicit LoginView(FeatureStore store, QWidget* parent = nullptr);
    ~LoginView() override;

    double shimmerPhase() const { return shimmerPhase_; }
    double keyPulseOpacity() const { return keyPulseOpacity_; }
    // The header's animations advance (the screen is shown and on screen).
    bool animating() const;
    // The two values `elapsedMs` into the animations.
    static double shimmerPhaseAt(qint64 elapsedMs);
    static double keyPulseOpacityAt(qint64 elapsedMs);

    // The parts a test looks at.
    TessTextField* usernameField() const { return usernameField_; }
    TessTextField* passwordField() const { return passwordField_; }
    ToggleSwitch* rememberSwitch() const { return rememberSwitch_; }
    TessErrorBanner* errorBanner() const { return banner_; }
    TessButton* signInButton() const { return signInButton_; }
    TapTarget* registerLink() const { return registerLink_; }
    ShimmerTitle* title() const { return title_; }
    SymbolView* key() const { return key_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildForm();
    void advance(qint64 elapsedMs);

    FeatureStore store_;
    std::vector<Subscription> subscriptions_;
    double shimmerPhase_ = kShimmerStart;
    double keyPulseOpacity_ = kPulseLow;
    FrameTicker* ticker_ = nullptr;

    SymbolView* key_ = nullptr;
    ShimmerTitle* title_ = nullptr;
    TessTextField* usernameField_ = nullptr;
    TessTextField* passwordField_ = nullptr;
    ToggleSwitch* rememberSwitch_ = nullptr;
    TessErrorBanner* banner_ = nullptr;
    TessButton* signInButton_ = nullptr;
    TapTarget* registerLink_ = nullptr;
};

}  // namespace tess
