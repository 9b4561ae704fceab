#include "core/models/CheckoutURLResponse.h"

#include "core/foundation/StrictJson.h"
#include "core/models/RecordText.h"

namespace tess {

CheckoutURLResponse CheckoutURLResponse::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return CheckoutURLResponse{r.string("url")};
}

nlohmann::json CheckoutURLResponse::toJson() const {
    JsonWriter w;
    w.set("url", url);
    return std::move(w).json();
}

std::ostream& operator<<(std::ostream& os, const CheckoutURLResponse& value) {
    printRecord(os, "CheckoutURLResponse", value.toJson());
    return os;
}

}  // namespace tess
