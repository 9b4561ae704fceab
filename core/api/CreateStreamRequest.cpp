#include "core/api/CreateStreamRequest.h"

#include "core/foundation/StrictJson.h"
#include "core/models/RecordText.h"

namespace tess {

CreateStreamRequest CreateStreamRequest::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return CreateStreamRequest{r.string("tokenId"), r.optString("title"), r.integer("ttl"), r.string("mode")};
}

nlohmann::json CreateStreamRequest::toJson() const {
    JsonWriter w;
    w.set("tokenId", tokenId);
    w.setOptional("title", title);
    w.set("ttl", ttl);
    w.set("mode", mode);
    return std::move(w).json();
}

std::ostream& operator<<(std::ostream& os, const CreateStreamRequest& value) {
    printRecord(os, "CreateStreamRequest", value.toJson());
    return os;
}

}  // namespace tess
