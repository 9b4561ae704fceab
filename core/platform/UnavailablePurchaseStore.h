#pragma once

#include <string_view>

#include "core/platform/PurchaseStore.h"

namespace tess {

// The store of a system without an app store: nothing can be listed, bought or restored, and
// nothing is ever left unfinished.
struct UnavailablePurchaseStore : PurchaseStore {
    static constexpr std::string_view kMessage = "Purchases are not available on this system.";
    UnavailablePurchaseStore();
};

}  // namespace tess
