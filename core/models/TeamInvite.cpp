#include "core/models/TeamInvite.h"

#include "core/foundation/StrictJson.h"
#include "core/models/RecordText.h"

namespace tess {

TeamInvite TeamInvite::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return TeamInvite{r.integer("id"), r.string("email"), r.enumeration("role", teamRoleFromRawValue),
                      r.string("invitedAt")};
}

nlohmann::json TeamInvite::toJson() const {
    JsonWriter w;
    w.set("id", id);
    w.set("email", email);
    w.set("role", rawValue(role));
    w.set("invitedAt", invitedAt);
    return std::move(w).json();
}

std::ostream& operator<<(std::ostream& os, const TeamInvite& value) {
    printRecord(os, "TeamInvite", value.toJson());
    return os;
}

}  // namespace tess
