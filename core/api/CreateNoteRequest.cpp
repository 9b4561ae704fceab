#include "core/api/CreateNoteRequest.h"

#include "core/foundation/StrictJson.h"
#include "core/models/RecordText.h"

namespace tess {

CreateNoteRequest CreateNoteRequest::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return CreateNoteRequest{r.string("tokenId"), r.string("encryptedContent"), r.string("iv"), r.integer("maxViews"), r.optString("title"), r.integer("expiresIn"), r.string("noteType"), r.boolean("hasPassword")};
}

nlohmann::json CreateNoteRequest::toJson() const {
    JsonWriter w;
    w.set("tokenId", tokenId);
    w.set("encryptedContent", encryptedContent);
    w.set("iv", iv);
    w.set("maxViews", maxViews);
    w.setOptional("title", title);
    w.set("expiresIn", expiresIn);
    w.set("noteType", noteType);
    w.set("hasPassword", hasPassword);
    return std::move(w).json();
}

std::ostream& operator<<(std::ostream& os, const CreateNoteRequest& value) {
    printRecord(os, "CreateNoteRequest", value.toJson());
    return os;
}

}  // namespace tess
