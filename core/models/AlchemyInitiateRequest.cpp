#include "core/models/AlchemyInitiateRequest.h"

#include "core/foundation/StrictJson.h"
#include "core/models/RecordText.h"

namespace tess {

AlchemyInitiateRequest AlchemyInitiateRequest::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return AlchemyInitiateRequest{r.string("bundleId"), r.string("crypto")};
}

nlohmann::json AlchemyInitiateRequest::toJson() const {
    JsonWriter w;
    w.set("bundleId", bundleId);
    w.set("crypto", crypto);
    return std::move(w).json();
}

std::ostream& operator<<(std::ostream& os, const AlchemyInitiateRequest& value) {
    printRecord(os, "AlchemyInitiateRequest", value.toJson());
    return os;
}

}  // namespace tess
