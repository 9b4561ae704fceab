#include "core/models/TessStream.h"

#include "core/foundation/StrictJson.h"
#include "core/models/RecordText.h"

namespace tess {

TessStream TessStream::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return TessStream{r.string("tokenId"), r.optString("title"), r.string("expiresAt")};
}

nlohmann::json TessStream::toJson() const {
    JsonWriter w;
    w.set("tokenId", tokenId);
    w.setOptional("title", title);
    w.set("expiresAt", expiresAt);
    return std::move(w).json();
}

std::ostream& operator<<(std::ostream& os, const TessStream& value) {
    printRecord(os, "TessStream", value.toJson());
    return os;
}

}  // namespace tess
