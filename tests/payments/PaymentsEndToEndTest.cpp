// Purchases through the sandbox store and the live service client against the TLS test service.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/payments/PaymentsFeature.h"
#include "core/platform/UnavailablePurchaseStore.h"
#include "tests/api/LiveFixture.h"
#include "tests/payments/PaymentsFakes.h"
#include "tests/support/Base64Url.h"
#include "tests/support/JwsSigner.h"
#include "tests/support/PurchaseCheck.h"
#include "tests/support/SandboxPurchaseStore.h"

namespace tess::test {
namespace {
namespace payments_end_to_end_test {

using F = PaymentsFeature;
using State = F::State;
using Outcome = SandboxPurchaseStore::Outcome;

const AppProduct kPack200{"net.tessarin.credits.200", "200 Credits", "$14.99", 200, std::nullopt};
const AppProduct kUnlimited{"net.tessarin.unlimited", "Tess Unlimited", "$29.99", std::nullopt, SubscriptionTier::unlimited};

class PaymentsEndToEnd : public LiveFixture {
protected:
    SandboxPurchaseStore sandbox;
    PurchaseCheck check{service, 250};

    std::unique_ptr<PaymentsStore> storeOn(F::Step step) {
        Dependencies deps = Dependencies::test();
        deps.set(sandbox.client());
        deps.set(client);
        State state(250);
        state.step = step;
        return std::make_unique<PaymentsStore>(state, &F::reduce, deps, gtestFailure());
    }

    std::string sentJws(std::size_t index) const {
        const auto requests = service.requests();
        if (index >= requests.size()) return {};
        return nlohmann::json::parse(requests[index].body).at("jwsTransaction").get<std::string>();
    }
};

void purchasing(State& s) {
    s.step = F::Purchasing{};
    s.isLoading = true;
}

TEST_F(PaymentsEndToEnd, BuysThePackAndFinishesItAfterTheServiceAccepted) {
    auto store = storeOn(F::Bundles{});
    store->send(F::BundleTapped{kPack200}, purchasing);
    store->receive(F::PurchaseSucceeded{200, 450}, [](State& s) {
        s.step = F::Confirmed{200, 450};
        s.isLoading = false;
    });
    store->receive(F::CreditsRefreshed{450});

    const auto ledger = sandbox.ledger();
    ASSERT_EQ(ledger.size(), 1u);
    EXPECT_TRUE(ledger[0].finished);
    EXPECT_EQ(service.lastRequest().path, "/api/buy/apple/verify");
    EXPECT_EQ(sentJws(0), ledger[0].transaction.jwsRepresentation);
    const auto payload = verifiedJwsPayload(sentJws(0), TestPki::shared().ecdsa().rootPem);
    ASSERT_TRUE(payload.has_value());
    EXPECT_EQ(payload->at("productId"), kPack200.id);
    EXPECT_EQ(check.counted(), std::vector<std::string>{ledger[0].transaction.transactionId});
}

TEST_F(PaymentsEndToEnd, ARefusedCheckLeavesItUnfinishedUntilTheResume) {
    check.failWith(ScriptedReply::json(402, R"({"error":"Payment check is down for maintenance."})"));
    auto store = storeOn(F::Bundles{});
    store->send(F::BundleTapped{kPack200}, purchasing);
    store->receive(F::PurchaseFailed{"Payment check is down for maintenance."}, [](State& s) {
        s.step = F::Bundles{};
        s.isLoading = false;
        s.errorMessage = "Payment check is down for maintenance.";
    });
    store->finish();
    ASSERT_EQ(sandbox.ledger().size(), 1u);
    EXPECT_FALSE(sandbox.ledger()[0].finished);

    check.failWith(std::nullopt);
    auto signedIn = storeOn(F::TypeSelection{});
    signedIn->send(F::ResumeTransactions{});
    signedIn->receive(F::CreditsRefreshed{450});
    sandbox.endUpdates();
    signedIn->finish();

    EXPECT_TRUE(sandbox.ledger()[0].finished);
    EXPECT_EQ(check.checks(), 2u);
    EXPECT_EQ(check.counted().size(), 1u);
    EXPECT_EQ(check.total(), 450);
    EXPECT_EQ(sentJws(0), sentJws(1));
}

TEST_F(PaymentsEndToEnd, APendingPurchaseApprovedLaterIsSubmittedByTheResume) {
    sandbox.script(Outcome::pendingThenApproved);
    auto store = storeOn(F::Bundles{});
    store->send(F::ResumeTransactions{});
    store->send(F::BundleTapped{kPack200}, purchasing);
    store->receive(F::PurchaseFailed{std::string(F::kPending)}, [](State& s) {
        s.step = F::Bundles{};
        s.isLoading = false;
        s.errorMessage = std::string(F::kPending);
    });
    EXPECT_EQ(check.checks(), 0u);
    sandbox.approvePending();
    store->receive(F::CreditsRefreshed{450});
    sandbox.endUpdates();
    store->finish();
    ASSERT_EQ(sandbox.ledger().size(), 1u);
    EXPECT_TRUE(sandbox.ledger()[0].finished);
    EXPECT_EQ(check.counted().size(), 1u);
}

TEST_F(PaymentsEndToEnd, AnUnlimitedSubscriptionAnsweredWithoutATier) {
    check.omitTier(true);
    auto store = storeOn(F::TierSelection{});
    store->send(F::TierTapped{kUnlimited}, purchasing);
    store->receive(F::SubscriptionSucceeded{SubscriptionTier::unlimited}, [](State& s) {
        s.step = F::SubscriptionConfirmed{SubscriptionTier::unlimited};
        s.isLoading = false;
    });
    store->receive(F::SubscriptionRefreshed{SubscriptionTier::unlimited});
    store->finish();
    EXPECT_TRUE(sandbox.ledger().at(0).finished);
}

TEST(PaymentsUnavailableStore, ListsNothingAndRestoreExplains) {
    Dependencies deps = Dependencies::test();
    deps.set(PurchaseStore(UnavailablePurchaseStore{}));
    deps.set(APIClient::unimplementedValue());
    PaymentsStore store(State(0), &F::reduce, deps, gtestFailure());
    // The store says it is unavailable: the lists show its text, as Restore does, rather than
    // blaming the connection.
    const std::string text(UnavailablePurchaseStore::kMessage);
    store.send(F::CreditsSelected{}, [](State& s) { s.step = F::Bundles{}; s.isLoading = true; });
    store.receive(F::CreditProductsLoaded{{}, text}, [&](State& s) { s.isLoading = false; s.storeUnavailable = text; });
    store.send(F::Back{}, [](State& s) { s.step = F::TypeSelection{}; });
    store.send(F::SubscriptionSelected{}, [](State& s) { s.step = F::TierSelection{}; s.isLoading = true; });
    store.receive(F::SubProductsLoaded{{}, text}, [](State& s) { s.isLoading = false; });
    store.send(F::Back{}, [](State& s) { s.step = F::TypeSelection{}; });
    store.send(F::CreditsSelected{}, [](State& s) { s.step = F::Bundles{}; s.isLoading = true; });
    store.receive(F::CreditProductsLoaded{{}, text}, [](State& s) { s.isLoading = false; });
    store.send(F::RestoreTapped{}, [](State& s) { s.isLoading = true; });
    store.receive(F::RestoreFailed{text}, [&](State& s) { s.isLoading = false; s.errorMessage = text; });
    store.send(F::ResumeTransactions{});   // nothing unfinished, no updates: ends at once
    store.send(F::BundleTapped{kPack200}, [](State& s) { s.step = F::Purchasing{}; s.isLoading = true; s.errorMessage.reset(); });
    store.receive(F::PurchaseFailed{text}, [&](State& s) { s.step = F::Bundles{}; s.isLoading = false; s.errorMessage = text; });
}

TEST(JwsCheckTest, OnlyAnUntouchedTransactionFromTheTestRootPasses) {
    const JwsSigner signer;
    const std::string jws = signer.sign({{"transactionId", "1"}, {"productId", "p"}});
    const std::string& root = TestPki::shared().ecdsa().rootPem;
    ASSERT_TRUE(verifiedJwsPayload(jws, root).has_value());
    EXPECT_FALSE(verifiedJwsPayload(jws, TestPki::shared().rsa().rootPem).has_value());

    const auto first = jws.find('.');
    const auto second = jws.find('.', first + 1);
    const std::string otherPayload = base64Url(R"({"transactionId":"2","productId":"p"})");
    EXPECT_FALSE(verifiedJwsPayload(jws.substr(0, first + 1) + otherPayload + jws.substr(second), root).has_value());
    std::string flipped = jws;
    flipped[second + 5] = flipped[second + 5] == 'A' ? 'B' : 'A';   // inside r
    EXPECT_FALSE(verifiedJwsPayload(flipped, root).has_value());
    EXPECT_FALSE(verifiedJwsPayload("a.b", root).has_value());
}

}  // namespace payments_end_to_end_test
}  // namespace
}  // namespace tess::test
