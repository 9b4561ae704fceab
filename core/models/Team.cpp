#include "core/models/Team.h"

#include "core/foundation/StrictJson.h"
#include "core/models/RecordText.h"

namespace tess {

Team Team::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return Team{r.integer("id"), r.string("name"), r.string("slug")};
}

nlohmann::json Team::toJson() const {
    JsonWriter w;
    w.set("id", id);
    w.set("name", name);
    w.set("slug", slug);
    return std::move(w).json();
}

std::ostream& operator<<(std::ostream& os, const Team& value) {
    printRecord(os, "Team", value.toJson());
    return os;
}

}  // namespace tess
