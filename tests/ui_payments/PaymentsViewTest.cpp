#include "ui/payments/PaymentsView.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/platform/UnavailablePurchaseStore.h"
#include "core/store/ManualExecutor.h"
#include "core/store/Store.h"
#include "tests/ui_notes/QtTestApp.h"
#include "tests/ui_notes/ScreenPump.h"
#include "ui/design/LinkButton.h"
#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/TapTarget.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessErrorBanner.h"
#include "ui/design/TessPill.h"
#include "ui/design/TextLabel.h"
#include "ui/design/TessColors.h"
#include "ui/payments/BundleListView.h"
#include "ui/payments/ConfirmationView.h"
#include "ui/payments/ConfirmedView.h"
#include "ui/payments/PaymentsFooter.h"
#include "ui/payments/PurchasingView.h"
#include "ui/payments/SubscriptionConfirmedView.h"
#include "ui/payments/TierCard.h"
#include "ui/payments/TierSelectionView.h"
#include "ui/payments/TypeSelectionView.h"

namespace tess {
namespace {
namespace payments_view_test {

using F = PaymentsFeature;
using State = F::State;
using Action = F::Action;

const AppProduct kPack50{"net.tessarin.credits.50", "50 Credits", "$4.99", 50, std::nullopt};
const AppProduct kPack200{"net.tessarin.credits.200", "200 Credits", "$14.99", 200, std::nullopt};
const AppProduct kOddPack{"net.tessarin.credits.odd", "Odd Pack", "$1.99", std::nullopt, std::nullopt};
const AppProduct kPro{"net.tessarin.pro", "Tess Pro", "$9.99", std::nullopt, SubscriptionTier::pro};
const AppProduct kUnlimited{"net.tessarin.unlimited", "Tess Unlimited", "$29.99", std::nullopt, SubscriptionTier::unlimited};
const AppProduct kNoTier{"net.tessarin.other", "Other Plan", "$3.99", std::nullopt, std::nullopt};

// A store that only records what the screen sends; the state is set by the test.
struct RecordingScreen {
    std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
    std::shared_ptr<std::vector<Action>> sent = std::make_shared<std::vector<Action>>();
    std::unique_ptr<Store<State, Action>> store;
    std::unique_ptr<PaymentsView> view;

    explicit RecordingScreen(State state) {
        testing::qtApp();
        store = std::make_unique<Store<State, Action>>(
            std::move(state), [log = sent](State&, const Action& a, const Dependencies&) {
                log->push_back(a);
                return Effect<Action>::none();
            },
            Dependencies::test(), executor);
        view = std::make_unique<PaymentsView>(PaymentsView::Store(*store));
        view->resize(390, 760);
        testing::showScreen(*view);
    }
};

std::vector<QString> textsIn(const QWidget* widget) {
    std::vector<QString> texts;
    for (const auto* label : widget->findChildren<TextLabel*>()) texts.push_back(label->text());
    for (const auto* pill : widget->findChildren<TessPill*>()) texts.push_back(pill->value());
    for (const auto* link : widget->findChildren<LinkButton*>()) texts.push_back(link->text());
    return texts;
}

bool shows(const QWidget* widget, const QString& text) {
    for (const QString& t : textsIn(widget)) {
        if (t == text) return true;
    }
    return false;
}

State at(F::Step step, std::function<void(State&)> more = {}) {
    State s(1500);
    s.step = step;
    if (more) more(s);
    return s;
}

TEST(PaymentsViewTest, EveryFace) {
    struct Face {
        std::string name;
        State state;
        QString title;
        std::vector<QString> texts;
        std::function<void(QWidget*)> check = {};
    };
    const std::vector<Face> faces = {
        {"type-selection", at(F::TypeSelection{}), "Get Credits", {"1500", "Buy Credits", "Subscribe", "Balance"},
         [](QWidget* face) { EXPECT_NE(dynamic_cast<TypeSelectionView*>(face), nullptr); }},
        {"bundles-loading", at(F::Bundles{}, [](State& s) { s.isLoading = true; }), "Buy Credits",
         {"Credits never expire. 1 credit = 1 encrypted note or stream.", "Restore Purchases", "Back"},
         [](QWidget* face) {
             auto* list = dynamic_cast<BundleListView*>(face);
             ASSERT_NE(list, nullptr);
             EXPECT_EQ(list->content(), ProductListView::Content::spinner);
             EXPECT_EQ(list->banner(), nullptr);
         }},
        {"bundles-unavailable", at(F::Bundles{}), "Buy Credits",
         {"Products unavailable. Check your connection and try again."}},
        {"bundles-packs", at(F::Bundles{}, [](State& s) { s.creditProducts = {kOddPack, kPack50, kPack200}; }), "Buy Credits",
         {"50 Credits", "50 credits", "$4.99", "200 credits", "Odd Pack"},
         [](QWidget* face) { EXPECT_FALSE(shows(face, "0 credits")); }},
        {"bundles-empty-banner", at(F::Bundles{}, [](State& s) { s.creditProducts = {kPack50}; s.errorMessage = ""; }),
         "Buy Credits", {},
         [](QWidget* face) {
             auto* list = dynamic_cast<BundleListView*>(face);
             ASSERT_NE(list->banner(), nullptr);
             EXPECT_EQ(list->banner()->message(), "");
         }},
        {"tiers", at(F::TierSelection{}, [](State& s) { s.subProducts = {kPro, kUnlimited, kNoTier}; s.errorMessage = "Sign-in failed."; }),
         "Choose Plan",
         {"Subscribe — $9.99", "Subscribe — $29.99", "Priority support", "50 GB encrypted Vault / month", "Popular",
          "Subscriptions are billed monthly via Apple. Cancel any time in iOS Settings → Subscriptions."},
         [](QWidget* face) {
             const auto cards = face->findChildren<TierCard*>();
             ASSERT_EQ(cards.size(), 3);
             EXPECT_TRUE(cards[0]->isHighlighted());
             EXPECT_EQ(cards[0]->featureCount(), 3);
             EXPECT_FALSE(cards[1]->isHighlighted());
             EXPECT_EQ(cards[1]->featureCount(), 4);
             EXPECT_FALSE(cards[2]->isHighlighted());
             EXPECT_EQ(cards[2]->featureCount(), 0);
             int popular = 0;
             for (const QString& t : textsIn(face)) popular += t == "Popular";
             EXPECT_EQ(popular, 1);
             EXPECT_EQ(dynamic_cast<TierSelectionView*>(face)->banner()->message(), "Sign-in failed.");
         }},
        {"processing", at(F::Purchasing{}, [](State& s) { s.isLoading = true; }), "Processing…", {"Processing with Apple…"},
         [](QWidget* face) {
             EXPECT_NE(dynamic_cast<PurchasingView*>(face), nullptr);
             EXPECT_TRUE(face->findChildren<TapTarget*>().empty());
         }},
        {"confirmed", at(F::Confirmed{200, 450}), "Payment Confirmed",
         {"Payment Confirmed", "+200 credits added to your account", "New balance", "450 credits"}},
        {"confirmed-zero", at(F::Confirmed{0, 0}), "Payment Confirmed", {"+0 credits added to your account", "0 credits"}},
        {"subscribed", at(F::SubscriptionConfirmed{SubscriptionTier::unlimited}), "Subscribed",
         {"You're subscribed!", "Unlimited notes, streams, and Vault access are now active.", "Plan", "Tess Unlimited"}},
        {"subscribed-credits", at(F::SubscriptionConfirmed{SubscriptionTier::credits}), "Subscribed", {"Credits"}},
    };
    for (const Face& f : faces) {
        SCOPED_TRACE(f.name);
        RecordingScreen screen(f.state);
        EXPECT_EQ(screen.view->navigationTitle(), f.title);
        for (const QString& text : f.texts) EXPECT_TRUE(shows(screen.view->face(), text)) << text.toStdString();
        if (f.check) f.check(screen.view->face());
        testing::saveLightAndDarkPngs(*screen.view, "payments-" + f.name, "payments-" + f.name + "-dark");
        EXPECT_TRUE(screen.sent->empty());
    }
}

// The box and "Done" stand 24 from either side; a total of any length leaves "New balance" whole.
TEST(PaymentsViewTest, ConfirmationsArePadded24AndLongTotalsKeepTheirLabel) {
    constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
    struct Row {
        std::string name;
        State state;
        QString label;
        QString value;
    };
    const std::vector<Row> rows = {
        {"confirmed", at(F::Confirmed{200, 450}), "New balance", "450 credits"},
        {"confirmed-largest", at(F::Confirmed{kMost, kMost}), "New balance", "9223372036854775807 credits"},
        {"subscribed", at(F::SubscriptionConfirmed{SubscriptionTier::unlimited}), "Plan", "Tess Unlimited"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingScreen screen(row.state);
        auto* face = dynamic_cast<ConfirmationView*>(screen.view->face());
        ASSERT_NE(face, nullptr);
        const int width = face->width();
        for (const QWidget* padded : std::vector<const QWidget*>{face->box(), face->doneButton()}) {
            const QRect inFace(padded->mapTo(face, QPoint(0, 0)), padded->size());
            EXPECT_EQ(inFace.left(), 24);
            EXPECT_EQ(inFace.right() + 1, width - 24);
        }
        // The label keeps its one line; the value is shown whole inside the box.
        EXPECT_EQ(face->boxLabel()->lines(), QStringList{row.label});
        EXPECT_EQ(face->boxValue()->lines().join(QString()).remove(u' '), QString(row.value).remove(u' '));
        EXPECT_TRUE(face->box()->rect().contains(face->boxValue()->geometry()));
        EXPECT_FALSE(face->boxLabel()->geometry().intersects(face->boxValue()->geometry()));

        // In the picture: the screen's ground up to 24, the box's fill right after.
        const QImage picture = face->grab().toImage();
        const int y = face->box()->mapTo(face, QPoint(0, face->box()->height() / 2)).y();
        const QColor fill = TessColors::surfaceVariant().resolve(face);
        EXPECT_NE(picture.pixelColor(22, y), fill);
        EXPECT_EQ(picture.pixelColor(25, y), fill);
        EXPECT_EQ(picture.pixelColor(width - 26, y), fill);
        EXPECT_NE(picture.pixelColor(width - 23, y), fill);
        testing::saveLightAndDarkPngs(*screen.view, "payments-padding-" + row.name,
                                      "payments-padding-" + row.name + "-dark");
    }
}

// The middle of the rows of `picture` inside `area` that hold anything but `ground`.
double inkMiddle(const QImage& picture, const QRect& area, const QColor& ground) {
    int top = -1;
    int bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (picture.pixelColor(x, y) != ground) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
        }
    }
    return top < 0 ? -1 : (top + bottom) / 2.0;
}

// "Balance" and the credit pill stand on one centre line, in the layout and in the picture, for a
// short count and for the longest.
TEST(PaymentsViewTest, TheBalanceLabelAndItsPillShareOneCentreLine) {
    for (const std::int64_t credits : {std::int64_t{1500}, std::numeric_limits<std::int64_t>::max()}) {
        SCOPED_TRACE(credits);
        RecordingScreen screen(at(F::TypeSelection{}, [credits](State& s) { s.currentCredits = credits; }));
        auto* face = dynamic_cast<TypeSelectionView*>(screen.view->face());
        ASSERT_NE(face, nullptr);
        QWidget* view = screen.view.get();
        const QRect label(face->balanceLabel()->mapTo(view, QPoint(0, 0)), face->balanceLabel()->size());
        const QRect pill(face->balance()->mapTo(view, QPoint(0, 0)), face->balance()->size());
        EXPECT_LE(std::abs(label.center().y() - pill.center().y()), 1);
        EXPECT_EQ(face->balanceLabel()->lines(), QStringList{"Balance"});

        for (const InterfaceStyle style : {InterfaceStyle::light, InterfaceStyle::dark}) {
            InterfaceStyleSource::forceStyle(view, style);
            QApplication::processEvents();
            const QImage picture = view->grab().toImage();
            // The label's letters, wherever the label's box lets them stand.
            const QRect column(label.left(), pill.top() - 8, label.width(), pill.height() + 16);
            const double middle = inkMiddle(picture, column, TessColors::surface().resolve(style));
            EXPECT_GE(middle, 0);
            EXPECT_LE(std::abs(middle - (pill.top() + pill.bottom()) / 2.0), 3) << "style " << static_cast<int>(style);
        }
        InterfaceStyleSource::forceStyle(view, InterfaceStyle::light);
        const std::string name = credits == 1500 ? "payments-balance-row" : "payments-balance-row-largest";
        testing::saveLightAndDarkPngs(*screen.view, name, name + "-dark");
    }
}

TEST(PaymentsViewTest, ControlsSendTheirActions) {
    RecordingScreen screen(at(F::Bundles{}, [](State& s) { s.creditProducts = {kPack50, kPack200}; }));
    auto* list = dynamic_cast<BundleListView*>(screen.view->face());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->entries().size(), 2u);
    EXPECT_TRUE(static_cast<TapTarget*>(list->entries()[1])->tap());
    EXPECT_TRUE(list->footer()->restoreButton()->tap());
    EXPECT_TRUE(list->footer()->backButton()->tap());
    EXPECT_EQ(*screen.sent, (std::vector<Action>{F::BundleTapped{kPack200}, F::RestoreTapped{}, F::Back{}}));
}

TEST(PaymentsViewTest, WhileLoadingOnlyRestoreAndBackRespond) {
    RecordingScreen screen(at(F::TierSelection{}, [](State& s) { s.subProducts = {kPro}; s.isLoading = true; }));
    auto* list = dynamic_cast<TierSelectionView*>(screen.view->face());
    ASSERT_NE(list, nullptr);
    auto* card = dynamic_cast<TierCard*>(list->entries().at(0));
    EXPECT_FALSE(card->subscribeBar()->tap());
    EXPECT_TRUE(list->footer()->restoreButton()->tap());
    EXPECT_TRUE(list->footer()->restoreButton()->tap());
    EXPECT_EQ(*screen.sent, (std::vector<Action>{F::RestoreTapped{}, F::RestoreTapped{}}));

    RecordingScreen ready(at(F::TierSelection{}, [](State& s) { s.subProducts = {kPro}; }));
    auto* readyCard = dynamic_cast<TierCard*>(dynamic_cast<TierSelectionView*>(ready.view->face())->entries().at(0));
    {   // a click on the card outside its bar sends nothing
        const QPointF at(readyCard->width() / 2.0, 10);
        QMouseEvent press(QEvent::MouseButtonPress, at, readyCard->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, readyCard->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(readyCard, &press);
        QApplication::sendEvent(readyCard, &release);
    }
    EXPECT_TRUE(ready.sent->empty());
    EXPECT_TRUE(readyCard->subscribeBar()->tap());
    EXPECT_EQ(*ready.sent, (std::vector<Action>{F::TierTapped{kPro}}));
}

TEST(PaymentsViewTest, DoneDismissesOnceAndTheStepFollowsTheStore) {
    RecordingScreen screen(at(F::Confirmed{200, 450}));
    auto* confirmed = dynamic_cast<ConfirmedView*>(screen.view->face());
    ASSERT_NE(confirmed, nullptr);
    EXPECT_TRUE(confirmed->doneButton()->tap());
    EXPECT_EQ(*screen.sent, (std::vector<Action>{F::Dismiss{}}));
    EXPECT_EQ(screen.view->face(), confirmed);   // the reducer changed nothing: the face stays
}


// The shipped store of a system without one: both lists and Restore say the same thing, the
// store's own text, and nothing blames the connection.
TEST(PaymentsViewTest, TheUnavailableStoreIsNamedInTheListsAndByRestore) {
    testing::qtApp();
    Dependencies deps = Dependencies::test();
    deps.set(PurchaseStore(UnavailablePurchaseStore{}));
    auto executor = std::make_shared<ManualExecutor>();
    Store<State, Action> store(State(1500), &F::reduce, deps, executor);
    PaymentsView view{PaymentsView::Store(store)};
    view.resize(390, 760);
    testing::showScreen(view);
    const QString text = QString::fromUtf8(UnavailablePurchaseStore::kMessage.data(),
                                           static_cast<int>(UnavailablePurchaseStore::kMessage.size()));
    const QString blame = "Products unavailable. Check your connection and try again.";

    const struct {
        Action choice;
        std::string name;
    } lists[] = {{F::CreditsSelected{}, "bundles"}, {F::SubscriptionSelected{}, "tiers"}};
    for (const auto& list : lists) {
        SCOPED_TRACE(list.name);
        store.send(list.choice);
        testing::deliverEffects(store, *executor);
        auto* face = dynamic_cast<ProductListView*>(view.face());
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->content(), ProductListView::Content::unavailable);
        EXPECT_TRUE(shows(face, text));
        EXPECT_FALSE(shows(face, blame));
        EXPECT_EQ(face->banner(), nullptr);
        testing::saveLightAndDarkPngs(view, "payments-store-unavailable-" + list.name,
                                      "payments-store-unavailable-" + list.name + "-dark");
        store.send(F::Back{});
        QApplication::processEvents();
    }

    store.send(F::CreditsSelected{});
    testing::deliverEffects(store, *executor);
    ASSERT_TRUE(dynamic_cast<ProductListView*>(view.face())->footer()->restoreButton()->tap());
    testing::deliverEffects(store, *executor);
    auto* face = dynamic_cast<ProductListView*>(view.face());
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->banner(), nullptr);
    EXPECT_EQ(face->banner()->message(), text);
    EXPECT_TRUE(shows(face, text));
    EXPECT_FALSE(shows(face, blame));
}

}  // namespace payments_view_test
}  // namespace
}  // namespace tess
