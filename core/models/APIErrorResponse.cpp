#include "core/models/APIErrorResponse.h"

#include "core/foundation/StrictJson.h"
#include "core/models/RecordText.h"

namespace tess {

APIErrorResponse APIErrorResponse::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return APIErrorResponse{r.string("error")};
}

nlohmann::json APIErrorResponse::toJson() const {
    JsonWriter w;
    w.set("error", error);
    return std::move(w).json();
}

std::ostream& operator<<(std::ostream& os, const APIErrorResponse& value) {
    printRecord(os, "APIErrorResponse", value.toJson());
    return os;
}

}  // namespace tess
