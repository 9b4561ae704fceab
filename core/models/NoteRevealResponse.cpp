#include "core/models/NoteRevealResponse.h"

#include "core/foundation/StrictJson.h"
#include "core/models/RecordText.h"

namespace tess {

NoteRevealResponse NoteRevealResponse::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return NoteRevealResponse{
        r.optString("title"),     r.string("content"),    r.optString("encryptedContent"),
        r.optString("iv"),        r.integer("viewCount"), r.integer("maxViews"),
        r.boolean("destroyed"),
    };
}

std::ostream& operator<<(std::ostream& os, const NoteRevealResponse& value) {
    JsonWriter w;
    w.setOptional("title", value.title);
    w.set("content", value.content);
    w.setOptional("encryptedContent", value.encryptedContent);
    w.setOptional("iv", value.iv);
    w.set("viewCount", value.viewCount);
    w.set("maxViews", value.maxViews);
    w.set("destroyed", value.destroyed);
    printRecord(os, "NoteRevealResponse", std::move(w).json());
    return os;
}

}  // namespace tess
