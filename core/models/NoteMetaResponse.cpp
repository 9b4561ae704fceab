#include "core/models/NoteMetaResponse.h"

#include "core/foundation/StrictJson.h"
#include "core/models/RecordText.h"

namespace tess {

NoteMetaResponse NoteMetaResponse::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return NoteMetaResponse{
        r.optString("title"),
        r.integer("maxViews"),
        r.integer("viewCount"),
        r.optBoolean("hasPassword").value_or(false),
    };
}

std::ostream& operator<<(std::ostream& os, const NoteMetaResponse& value) {
    JsonWriter w;
    w.setOptional("title", value.title);
    w.set("maxViews", value.maxViews);
    w.set("viewCount", value.viewCount);
    w.set("hasPassword", value.hasPassword);
    printRecord(os, "NoteMetaResponse", std::move(w).json());
    return os;
}

}  // namespace tess
