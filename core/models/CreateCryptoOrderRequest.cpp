#include "core/models/CreateCryptoOrderRequest.h"

#include "core/foundation/StrictJson.h"
#include "core/models/RecordText.h"

namespace tess {

CreateCryptoOrderRequest CreateCryptoOrderRequest::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return CreateCryptoOrderRequest{r.string("bundleId"), r.string("chain"), r.optString("token")};
}

nlohmann::json CreateCryptoOrderRequest::toJson() const {
    JsonWriter w;
    w.set("bundleId", bundleId);
    w.set("chain", chain);
    w.setOptional("token", token);
    return std::move(w).json();
}

std::ostream& operator<<(std::ostream& os, const CreateCryptoOrderRequest& value) {
    printRecord(os, "CreateCryptoOrderRequest", value.toJson());
    return os;
}

}  // namespace tess
