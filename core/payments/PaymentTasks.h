#pragma once

#include <string>

#include "core/api/APIClient.h"
#include "core/payments/PaymentsFeature.h"
#include "core/platform/PurchaseStore.h"

namespace tess {

// The store and service work of the purchase sheet, each an effect that ends by sending actions
// of PaymentsFeature. A transaction is finished only after the service accepted it.
struct PaymentTasks {
    using Action = PaymentsFeature::Action;

    // A failed request gives an empty list: the next choice of that kind asks again.
    static Effect<Action> loadCreditProducts(PurchaseStore store);
    static Effect<Action> loadSubProducts(PurchaseStore store);

    static Effect<Action> buyCredits(std::string productId, APIClient api, PurchaseStore store);
    static Effect<Action> subscribe(std::string productId, APIClient api, PurchaseStore store);
    // Reports the first verified subscription among the current entitlements, without the service.
    static Effect<Action> restore(PurchaseStore store);
    // Submits every verified unfinished transaction, then each update, until stopped.
    static Effect<Action> resume(APIClient api, PurchaseStore store);
};

}  // namespace tess
