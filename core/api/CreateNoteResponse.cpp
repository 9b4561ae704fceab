#include "core/api/CreateNoteResponse.h"

#include "core/foundation/StrictJson.h"
#include "core/models/RecordText.h"

namespace tess {

CreateNoteResponse CreateNoteResponse::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return CreateNoteResponse{r.boolean("success"), r.string("expiresAt"), r.string("siteUrl")};
}

nlohmann::json CreateNoteResponse::toJson() const {
    JsonWriter w;
    w.set("success", success);
    w.set("expiresAt", expiresAt);
    w.set("siteUrl", siteUrl);
    return std::move(w).json();
}

std::ostream& operator<<(std::ostream& os, const CreateNoteResponse& value) {
    printRecord(os, "CreateNoteResponse", value.toJson());
    return os;
}

}  // namespace tess
