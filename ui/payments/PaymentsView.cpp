#include "ui/payments/PaymentsView.h"

#include <QPainter>
#include <QVBoxLayout>

#include <tuple>

#include "core/foundation/Overloaded.h"
#include "ui/design/ScrollPage.h"
#include "ui/design/TessColors.h"
#include "ui/payments/BundleListView.h"
#include "ui/payments/ConfirmedView.h"
#include "ui/payments/PurchasingView.h"
#include "ui/payments/SubscriptionConfirmedView.h"
#include "ui/payments/TierSelectionView.h"
#include "ui/payments/TypeSelectionView.h"

namespace tess {

namespace {

using F = PaymentsFeature;
using State = F::State;

QString titleOf(const F::Step& step) {
    return std::visit(Overloaded{
                          [](const F::TypeSelection&) { return PaymentsView::tr("Get Credits"); },
                          [](const F::Bundles&) { return PaymentsView::tr("Buy Credits"); },
                          [](const F::TierSelection&) { return PaymentsView::tr("Choose Plan"); },
                          [](const F::Purchasing&) { return PaymentsView::tr("Processing…"); },
                          [](const F::Confirmed&) { return PaymentsView::tr("Payment Confirmed"); },
                          [](const F::SubscriptionConfirmed&) { return PaymentsView::tr("Subscribed"); },
                      },
                      step);
}

// What the current step shows; other fields do not rebuild the screen.
struct Shown {
    F::Step step;
    std::int64_t credits = 0;
    std::vector<AppProduct> products;
    bool isLoading = false;
    std::optional<std::string> errorMessage;
    std::optional<std::string> storeUnavailable;
    bool operator==(const Shown&) const = default;
};

Shown shownOf(const State& s) {
    Shown shown;
    shown.step = s.step;
    if (std::holds_alternative<F::TypeSelection>(s.step)) shown.credits = s.currentCredits;
    const bool bundles = std::holds_alternative<F::Bundles>(s.step);
    if (bundles || std::holds_alternative<F::TierSelection>(s.step)) {
        shown.products = bundles ? s.creditProducts : s.subProducts;
        shown.isLoading = s.isLoading;
        shown.errorMessage = s.errorMessage;
        shown.storeUnavailable = s.storeUnavailable;
    }
    return shown;
}

}  // namespace

PaymentsView::PaymentsView(Store store, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), scroll_(new ScrollPage) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
    watching_ = store_.observe([](const State& s) { return shownOf(s); },
                               [this](const Shown&) { show(store_.state()); });
}

void PaymentsView::show(const State& state) {
    // See-through: the screen's surface spans the sheet beside the page's column.
    auto* surface = new QWidget;
    auto* column = new QVBoxLayout(surface);
    column->setContentsMargins(0, 0, 0, 0);
    face_ = makeFace(state);
    column->addWidget(face_);
    scroll_->setPage(surface);   // deletes the previous sub-screen
    const QString title = titleOf(state.step);
    if (title != title_) {
        title_ = title;
        emit navigationTitleChanged(title_);
    }
}

void PaymentsView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), TessColors::surface().resolve(this));
}

QWidget* PaymentsView::makeFace(const State& state) {
    const Store store = store_;
    auto send = [store](F::Action action) { return [store, action] { store.send(action); }; };
    auto listValues = [&](const std::vector<AppProduct>& products, auto tapped) {
        ProductListView::Values values;
        values.products = products;
        values.isLoading = state.isLoading;
        values.errorMessage = state.errorMessage;
        values.storeUnavailable = state.storeUnavailable;
        values.onTap = [store, tapped](const AppProduct& product) { store.send(tapped(product)); };
        values.onRestore = send(F::RestoreTapped{});
        values.onBack = send(F::Back{});
        return values;
    };
    return std::visit(
        Overloaded{
            [&](const F::TypeSelection&) -> QWidget* {
                return new TypeSelectionView(state.currentCredits, send(F::CreditsSelected{}), send(F::SubscriptionSelected{}));
            },
            [&](const F::Bundles&) -> QWidget* {
                return new BundleListView(listValues(state.creditProducts, [](const AppProduct& p) { return F::Action(F::BundleTapped{p}); }));
            },
            [&](const F::TierSelection&) -> QWidget* {
                return new TierSelectionView(listValues(state.subProducts, [](const AppProduct& p) { return F::Action(F::TierTapped{p}); }));
            },
            [&](const F::Purchasing&) -> QWidget* { return new PurchasingView; },
            [&](const F::Confirmed& done) -> QWidget* {
                return new ConfirmedView(done.creditsAdded, done.newTotal, send(F::Dismiss{}));
            },
            [&](const F::SubscriptionConfirmed& done) -> QWidget* {
                return new SubscriptionConfirmedView(done.tier, send(F::Dismiss{}));
            },
        },
        state.step);
}

}  // namespace tess
