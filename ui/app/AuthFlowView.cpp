#include "ui/app/AuthFlowView.h"

#include <QVBoxLayout>

#include "core/design/InterfaceStyle.h"
#include "ui/app/SheetDialog.h"
#include "ui/auth/LoginView.h"
#include "ui/auth/RegisterView.h"
#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/TessScreen.h"

namespace tess {

namespace {
using State = AuthFlowFeature::State;
}  // namespace

AuthFlowView::AuthFlowView(FeatureStore store, std::shared_ptr<Pasteboard> pasteboard, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), pasteboard_(std::move(pasteboard)) {
    InterfaceStyleSource::forceStyle(this, InterfaceStyle::dark);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    login_ = new LoginView(store_.scope(&State::login, &AuthFlowFeature::Login::action));
    layout->addWidget(login_);
    showing_ = store_.observe([](const State& s) { return s.showingRegister; }, [this](bool showing) { showRegister(showing); });
}

SheetDialog* AuthFlowView::registerSheet() const { return sheet_.data(); }

RegisterView* AuthFlowView::registerView() const { return sheet_ ? registerView_.data() : nullptr; }

void AuthFlowView::showRegister(bool showing) {
    if (!showing) {
        if (sheet_) sheet_->closeSilently();
        sheet_ = nullptr;
        return;
    }
    if (sheet_) return;
    auto register_ = store_.scope(&State::register_, &AuthFlowFeature::Register::action);
    auto* content = new TessScreen([&] {
        auto view = std::make_unique<RegisterView>(register_, pasteboard_);
        registerView_ = view.get();
        return view;
    });
    // The sheet is titled with the screen it shows.
    content->setWindowTitle(registerView_->windowTitle());
    sheet_ = new SheetDialog(content, std::nullopt,
                             [this] {
                                 // Closed by hand: the flag follows, so the sheet stays closed.
                                 sheet_ = nullptr;
                                 store_.send(AuthFlowFeature::Binding::set(&State::showingRegister, false));
                             },
                             this);
    sheet_->present();
}

}  // namespace tess
