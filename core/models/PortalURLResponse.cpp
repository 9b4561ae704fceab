#include "core/models/PortalURLResponse.h"

#include "core/foundation/StrictJson.h"
#include "core/models/RecordText.h"

namespace tess {

PortalURLResponse PortalURLResponse::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return PortalURLResponse{r.string("url")};
}

nlohmann::json PortalURLResponse::toJson() const {
    JsonWriter w;
    w.set("url", url);
    return std::move(w).json();
}

std::ostream& operator<<(std::ostream& os, const PortalURLResponse& value) {
    printRecord(os, "PortalURLResponse", value.toJson());
    return os;
}

}  // namespace tess
