#include "core/models/VaultListResponse.h"

#include "core/foundation/StrictJson.h"
#include "core/models/RecordText.h"

namespace tess {

VaultListResponse VaultListResponse::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return VaultListResponse{r.array("items", VaultItem::fromJson)};
}

nlohmann::json VaultListResponse::toJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& item : items) list.push_back(item.toJson());
    JsonWriter w;
    w.set("items", std::move(list));
    return std::move(w).json();
}

std::ostream& operator<<(std::ostream& os, const VaultListResponse& value) {
    printRecord(os, "VaultListResponse", value.toJson());
    return os;
}

}  // namespace tess
