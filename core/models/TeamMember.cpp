#include "core/models/TeamMember.h"

#include "core/foundation/StrictJson.h"
#include "core/models/RecordText.h"

namespace tess {

TeamMember TeamMember::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return TeamMember{r.integer("id"), r.string("username"), r.enumeration("role", teamRoleFromRawValue),
                      r.string("joinedAt")};
}

nlohmann::json TeamMember::toJson() const {
    JsonWriter w;
    w.set("id", id);
    w.set("username", username);
    w.set("role", rawValue(role));
    w.set("joinedAt", joinedAt);
    return std::move(w).json();
}

std::ostream& operator<<(std::ostream& os, const TeamMember& value) {
    printRecord(os, "TeamMember", value.toJson());
    return os;
}

}  // namespace tess
