#pragma once

#include "core/platform/PurchaseStoreError.h"

namespace tess {

// The store's own word that this system has no app store at all, rather than a call that failed:
// nothing will list, sell or restore here. what() is the text to show.
class StoreUnavailableError : public PurchaseStoreError {
public:
    using PurchaseStoreError::PurchaseStoreError;
};

}  // namespace tess
