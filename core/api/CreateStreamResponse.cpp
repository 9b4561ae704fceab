#include "core/api/CreateStreamResponse.h"

#include "core/foundation/StrictJson.h"
#include "core/models/RecordText.h"

namespace tess {

CreateStreamResponse CreateStreamResponse::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return CreateStreamResponse{r.boolean("success"), r.string("expiresAt"), r.string("siteUrl"), r.optString("mode")};
}

nlohmann::json CreateStreamResponse::toJson() const {
    JsonWriter w;
    w.set("success", success);
    w.set("expiresAt", expiresAt);
    w.set("siteUrl", siteUrl);
    w.setOptional("mode", mode);
    return std::move(w).json();
}

std::ostream& operator<<(std::ostream& os, const CreateStreamResponse& value) {
    printRecord(os, "CreateStreamResponse", value.toJson());
    return os;
}

}  // namespace tess
