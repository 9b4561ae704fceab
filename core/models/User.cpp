#include "core/models/User.h"

#include "core/foundation/StrictJson.h"
#include "core/models/RecordText.h"

namespace tess {

User User::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return User{
        r.integer("id"),         r.string("username"),
        r.integer("credits"),    r.optString("apiKey"),
        r.optInteger("teamId"),  r.optEnumeration("teamRole", teamRoleFromRawValue),
    };
}

nlohmann::json User::toJson() const {
    JsonWriter w;
    w.set("id", id);
    w.set("username", username);
    w.set("credits", credits);
    w.setOptional("apiKey", apiKey);
    w.setOptional("teamId", teamId);
    if (teamRole) w.set("teamRole", rawValue(*teamRole));
    return std::move(w).json();
}

std::ostream& operator<<(std::ostream& os, const User& value) {
    printRecord(os, "User", value.toJson());
    return os;
}

}  // namespace tess
