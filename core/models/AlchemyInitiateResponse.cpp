#include "core/models/AlchemyInitiateResponse.h"

#include "core/foundation/StrictJson.h"
#include "core/models/RecordText.h"

namespace tess {

AlchemyInitiateResponse AlchemyInitiateResponse::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return AlchemyInitiateResponse{r.string("url"), r.integer("purchaseId")};
}

nlohmann::json AlchemyInitiateResponse::toJson() const {
    JsonWriter w;
    w.set("url", url);
    w.set("purchaseId", purchaseId);
    return std::move(w).json();
}

std::ostream& operator<<(std::ostream& os, const AlchemyInitiateResponse& value) {
    printRecord(os, "AlchemyInitiateResponse", value.toJson());
    return os;
}

}  // namespace tess
