#include "core/models/AppleIAPResponse.h"

#include "core/foundation/StrictJson.h"
#include "core/models/RecordText.h"

namespace tess {

AppleIAPResponse AppleIAPResponse::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return AppleIAPResponse{r.integer("creditsAdded"), r.integer("newTotal"), r.optString("tier")};
}

nlohmann::json AppleIAPResponse::toJson() const {
    JsonWriter w;
    w.set("creditsAdded", creditsAdded);
    w.set("newTotal", newTotal);
    w.setOptional("tier", tier);
    return std::move(w).json();
}

std::ostream& operator<<(std::ostream& os, const AppleIAPResponse& value) {
    printRecord(os, "AppleIAPResponse", value.toJson());
    return os;
}

}  // namespace tess
