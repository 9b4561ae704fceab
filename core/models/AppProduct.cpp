#include "core/models/AppProduct.h"

#include "core/foundation/JsonWriter.h"
#include "core/models/RecordText.h"

#include <string>

namespace tess {

std::ostream& operator<<(std::ostream& os, const AppProduct& value) {
    JsonWriter w;
    w.set("id", value.id);
    w.set("displayName", value.displayName);
    w.set("displayPrice", value.displayPrice);
    w.setOptional("credits", value.credits);
    if (value.subscriptionTier) w.set("subscriptionTier", rawValue(*value.subscriptionTier));
    printRecord(os, "AppProduct", std::move(w).json());
    return os;
}

}  // namespace tess
