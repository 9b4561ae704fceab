#pragma once

#include <QWidget>

#include <memory>
#include <vector>

#include "core/auth/RegisterFeature.h"
#include "core/platform/Pasteboard.h"
#include "core/store/ScopedStore.h"
#include "core/store/Subscription.h"

class QStackedWidget;

namespace tess {

class PasswordRevealView;
class TapTarget;
class TessButton;
class TessErrorBanner;
class TessTextField;

// The registration sheet's content: the form until the service returned the generated password,
// then only the one-time password display. It sets no background, scrolling or outer padding.
class RegisterView : public QWidget {
public:
    using FeatureStore = ScopedStore<RegisterFeature::State, RegisterFeature::Action>;

    RegisterView(FeatureStore store, std::shared_ptr<Pasteboard> pasteboard, QWidget* parent = nullptr);
    ~RegisterView() override;

    bool showsPassword() const { return reveal_ != nullptr; }

    // The parts a test looks at.
    TessTextField* usernameField() const { return usernameField_; }
    TessTextField* emailField() const { return emailField_; }
    TessErrorBanner* errorBanner() const { return banner_; }
    TessButton* createButton() const { return createButton_; }
    TapTarget* signInLink() const { return signInLink_; }
    PasswordRevealView* passwordDisplay() const { return reveal_; }

private:
    QWidget* buildForm();
    void showPassword(const RegisterFeature::State& state);

    FeatureStore store_;
    std::shared_ptr<Pasteboard> pasteboard_;
    std::vector<Subscription> subscriptions_;

    QStackedWidget* pages_ = nullptr;
    QWidget* form_ = nullptr;
    PasswordRevealView* reveal_ = nullptr;
    TessTextField* usernameField_ = nullptr;
    TessTextField* emailField_ = nullptr;
    TessErrorBanner* banner_ = nullptr;
    TessButton* createButton_ = nullptr;
    TapTarget* signInLink_ = nullptr;
};

}  // namespace tess
