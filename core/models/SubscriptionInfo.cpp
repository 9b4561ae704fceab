#include "core/models/SubscriptionInfo.h"

#include "core/foundation/StrictJson.h"
#include "core/models/RecordText.h"

namespace tess {

bool SubscriptionInfo::isActive() const noexcept {
    return tier != SubscriptionTier::credits && status == "active";
}

SubscriptionInfo SubscriptionInfo::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return SubscriptionInfo{r.enumeration("tier", subscriptionTierFromRawValue), r.optString("status"),
                            r.optString("renewsAt")};
}

nlohmann::json SubscriptionInfo::toJson() const {
    JsonWriter w;
    w.set("tier", rawValue(tier));
    w.setOptional("status", status);
    w.setOptional("renewsAt", renewsAt);
    return std::move(w).json();
}

std::ostream& operator<<(std::ostream& os, const SubscriptionInfo& value) {
    printRecord(os, "SubscriptionInfo", value.toJson());
    return os;
}

}  // namespace tess
