#pragma once
// A programmable app store and purchase check for the payments tests, counting what was called.

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/api/APIClient.h"
#include "core/foundation/DecimalAmount.h"
#include "core/payments/PaymentsFeature.h"
#include "core/platform/PurchaseStore.h"
#include "core/store/Dependencies.h"
#include "core/store/TestStore.h"
#include "tests/support/GTestFailure.h"

namespace tess::test {

inline StoreProduct storeProduct(std::string id, std::string price, std::string name = "Product") {
    return StoreProduct{std::move(id), std::move(name), "$" + price, *DecimalAmount::parse(price)};
}

inline VerificationResult transaction(std::string id, std::string productId, bool verified = true) {
    return VerificationResult{verified, id, std::move(productId), "header.payload-" + id + ".signature"};
}

// What the fakes saw; shared by copies.
struct PaymentCalls {
    std::mutex mutex;
    std::vector<std::string> verified;   // JWS texts sent to the service
    std::vector<std::string> finished;   // transaction ids
    std::vector<std::string> bought;     // product ids

    template <class T>
    static void add(std::vector<T>& list, std::mutex& mutex, T value) {
        std::lock_guard lock(mutex);
        list.push_back(std::move(value));
    }
    std::vector<std::string> read(const std::vector<std::string>& list) {
        std::lock_guard lock(mutex);
        return list;
    }
};

// A store and a service that record their calls; members are replaced by each test.
struct PaymentFakes {
    std::shared_ptr<PaymentCalls> calls = std::make_shared<PaymentCalls>();
    PurchaseStore store = PurchaseStore::testValue();
    APIClient api = APIClient::unimplementedValue();

    PaymentFakes() {
        auto c = calls;
        store.finish = [c](const std::string& id, std::stop_token) { PaymentCalls::add(c->finished, c->mutex, id); };
    }

    // The service answers every check with `reply` (or throws what `fail` gives).
    void answer(AppleIAPResponse reply) {
        auto c = calls;
        api.verifyAppleIAP = [c, reply](const std::string& jws, std::stop_token) {
            PaymentCalls::add(c->verified, c->mutex, jws);
            return reply;
        };
    }
    void failChecks(std::function<void()> fail) {
        auto c = calls;
        api.verifyAppleIAP = [c, fail](const std::string& jws, std::stop_token) -> AppleIAPResponse {
            PaymentCalls::add(c->verified, c->mutex, jws);
            fail();
            return {};
        };
    }
    // The store knows `products` and ends every purchase with `outcome`.
    void sell(std::vector<StoreProduct> products, std::function<PurchaseOutcome(const std::string&)> outcome) {
        auto c = calls;
        store.products = [products](const std::vector<std::string>& ids, std::stop_token) {
            std::vector<StoreProduct> found;
            for (const auto& p : products) {
                if (std::find(ids.begin(), ids.end(), p.id) != ids.end()) found.push_back(p);
            }
            return found;
        };
        store.purchase = [c, outcome](const std::string& id, std::stop_token) {
            PaymentCalls::add(c->bought, c->mutex, id);
            return outcome(id);
        };
    }

    Dependencies deps() const {
        Dependencies d = Dependencies::test();
        d.set(store);
        d.set(api);
        return d;
    }
};

using PaymentsStore = TestStore<PaymentsFeature::State, PaymentsFeature::Action>;

inline std::unique_ptr<PaymentsStore> makeStore(const PaymentFakes& fakes, PaymentsFeature::State state = PaymentsFeature::State(0)) {
    return std::make_unique<PaymentsStore>(std::move(state), &PaymentsFeature::reduce, fakes.deps(), gtestFailure());
}

}  // namespace tess::test
