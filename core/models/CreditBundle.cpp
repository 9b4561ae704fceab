#include "core/models/CreditBundle.h"

#include "core/foundation/JsonWriter.h"
#include "core/models/RecordText.h"

namespace tess {

const std::vector<CreditBundle>& CreditBundle::all() {
    static const std::vector<CreditBundle> bundles{
        {"starter", 100, 5, "Starter", std::nullopt},
        {"standard", 500, 20, "Standard", "Most Popular"},
        {"pro", 1000, 35, "Pro", "Best Value"},
    };
    return bundles;
}

std::ostream& operator<<(std::ostream& os, const CreditBundle& value) {
    JsonWriter w;
    w.set("id", value.id);
    w.set("credits", value.credits);
    w.set("fiatAmount", value.fiatAmount);
    w.set("label", value.label);
    w.setOptional("badge", value.badge);
    printRecord(os, "CreditBundle", std::move(w).json());
    return os;
}

}  // namespace tess
