#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

#include "core/app/AuthFlowFeature.h"
#include "core/platform/Pasteboard.h"
#include "core/store/ScopedStore.h"
#include "core/store/Subscription.h"

namespace tess {

class LoginView;
class RegisterView;
class SheetDialog;

// The signed-out screen: sign-in, with registration as a sheet over it while `showingRegister`
// holds. Closing the sheet by hand clears the flag; when the feature clears it, the sheet just
// closes. Always dark, sheet included.
class AuthFlowView : public QWidget {
    Q_OBJECT
public:
    using FeatureStore = ScopedStore<AuthFlowFeature::State, AuthFlowFeature::Action>;

    AuthFlowView(FeatureStore store, std::shared_ptr<Pasteboard> pasteboard, QWidget* parent = nullptr);

    LoginView* loginView() const { return login_; }
    // Null while the registration sheet is not shown.
    SheetDialog* registerSheet() const;
    RegisterView* registerView() const;

private:
    void showRegister(bool showing);

    FeatureStore store_;
    std::shared_ptr<Pasteboard> pasteboard_;
    LoginView* login_ = nullptr;
    QPointer<SheetDialog> sheet_;
    QPointer<RegisterView> registerView_;
    Subscription showing_;
};

}  // namespace tess
