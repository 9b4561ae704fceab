#include "core/models/AccountTeamInfo.h"

#include "core/foundation/StrictJson.h"
#include "core/models/RecordText.h"

namespace tess {

AccountTeamInfo AccountTeamInfo::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return AccountTeamInfo{r.integer("id"), r.string("name"), r.enumeration("role", teamRoleFromRawValue)};
}

nlohmann::json AccountTeamInfo::toJson() const {
    JsonWriter w;
    w.set("id", id);
    w.set("name", name);
    w.set("role", rawValue(role));
    return std::move(w).json();
}

std::ostream& operator<<(std::ostream& os, const AccountTeamInfo& value) {
    printRecord(os, "AccountTeamInfo", value.toJson());
    return os;
}

}  // namespace tess
