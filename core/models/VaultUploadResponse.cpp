#include "core/models/VaultUploadResponse.h"

#include "core/foundation/StrictJson.h"
#include "core/models/RecordText.h"

namespace tess {

VaultUploadResponse VaultUploadResponse::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return VaultUploadResponse{r.string("shareUrl"), r.optInteger("creditsUsed")};
}

nlohmann::json VaultUploadResponse::toJson() const {
    JsonWriter w;
    w.set("shareUrl", shareUrl);
    w.setOptional("creditsUsed", creditsUsed);
    return std::move(w).json();
}

std::ostream& operator<<(std::ostream& os, const VaultUploadResponse& value) {
    printRecord(os, "VaultUploadResponse", value.toJson());
    return os;
}

}  // namespace tess
