#include "core/models/SelfInboxItem.h"

#include "core/foundation/StrictJson.h"
#include "core/models/RecordText.h"

namespace tess {

SelfInboxItem SelfInboxItem::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return SelfInboxItem{r.string("token"), r.optString("title"), r.string("created_at")};
}

std::ostream& operator<<(std::ostream& os, const SelfInboxItem& value) {
    JsonWriter w;
    w.set("token", value.token);
    w.setOptional("title", value.title);
    w.set("created_at", value.createdAt);
    printRecord(os, "SelfInboxItem", std::move(w).json());
    return os;
}

}  // namespace tess
