#include "core/models/AccountResponse.h"

#include "core/foundation/SafeMath.h"
#include "core/foundation/StrictJson.h"
#include "core/models/RecordText.h"

namespace tess {

std::int64_t AccountResponse::totalCredits() const noexcept { return saturatingAdd(credits, freeCredits); }

AccountResponse AccountResponse::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return AccountResponse{
        r.integer("credits"),
        r.optInteger("freeCredits").value_or(0),
        r.optString("apiKey"),
        r.array("notes", Note::fromJson),
        r.record("subscription", SubscriptionInfo::fromJson),
        r.optRecord("team", AccountTeamInfo::fromJson),
    };
}

nlohmann::json AccountResponse::toJson() const {
    nlohmann::json noteList = nlohmann::json::array();
    for (const auto& note : notes) noteList.push_back(note.toJson());
    JsonWriter w;
    w.set("credits", credits);
    w.set("freeCredits", freeCredits);
    w.setOptional("apiKey", apiKey);
    w.set("notes", std::move(noteList));
    w.set("subscription", subscription.toJson());
    if (team) w.set("team", team->toJson());
    return std::move(w).json();
}

std::ostream& operator<<(std::ostream& os, const AccountResponse& value) {
    printRecord(os, "AccountResponse", value.toJson());
    return os;
}

}  // namespace tess
