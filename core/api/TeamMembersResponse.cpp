#include "core/api/TeamMembersResponse.h"

#include "core/foundation/StrictJson.h"
#include "core/models/RecordText.h"

namespace tess {

TeamMembersResponse TeamMembersResponse::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return TeamMembersResponse{r.array("members", &TeamMember::fromJson),
                               r.array("pendingInvites", &TeamInvite::fromJson)};
}

nlohmann::json TeamMembersResponse::toJson() const {
    nlohmann::json members = nlohmann::json::array();
    for (const auto& member : this->members) members.push_back(member.toJson());
    nlohmann::json invites = nlohmann::json::array();
    for (const auto& invite : pendingInvites) invites.push_back(invite.toJson());
    JsonWriter w;
    w.set("members", std::move(members));
    w.set("pendingInvites", std::move(invites));
    return std::move(w).json();
}

std::ostream& operator<<(std::ostream& os, const TeamMembersResponse& value) {
    printRecord(os, "TeamMembersResponse", value.toJson());
    return os;
}

}  // namespace tess
