#pragma once

#include <string>

#include "core/foundation/DecimalAmount.h"

namespace tess {

// A product as the app store describes it.
struct StoreProduct {
    std::string id;
    std::string displayName;
    std::string displayPrice;   // localised, with the currency
    DecimalAmount price;        // exact; used only for ordering

    bool operator==(const StoreProduct&) const = default;
};

}  // namespace tess
