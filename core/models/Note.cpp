#include "core/models/Note.h"

#include "core/foundation/StrictJson.h"
#include "core/models/RecordText.h"

namespace tess {

Note Note::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return Note{
        r.string("token_id"),   r.optString("title"),      r.integer("max_views"),
        r.integer("view_count"), r.string("expires_at"), r.optString("created_at"),
    };
}

nlohmann::json Note::toJson() const {
    JsonWriter w;
    w.set("token_id", tokenId);
    w.setOptional("title", title);
    w.set("max_views", maxViews);
    w.set("view_count", viewCount);
    w.set("expires_at", expiresAt);
    w.setOptional("created_at", createdAt);
    return std::move(w).json();
}

std::ostream& operator<<(std::ostream& os, const Note& value) {
    printRecord(os, "Note", value.toJson());
    return os;
}

}  // namespace tess
