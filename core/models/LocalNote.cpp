#include "core/models/LocalNote.h"

#include "core/foundation/StrictJson.h"
#include "core/foundation/UtcTime.h"
#include "core/models/ExpiryRules.h"
#include "core/models/RecordText.h"
#include "core/models/ShareLinks.h"

namespace tess {

std::string LocalNote::shareURL() const { return noteShareURL(tokenId, secret); }

bool LocalNote::isExpired() const { return isExpired(currentUnixTime()); }

bool LocalNote::isExpired(double nowUnixSeconds) const { return isExpiredSqlUtc(expiresAt, nowUnixSeconds); }

LocalNote LocalNote::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return LocalNote{
        r.string("tokenId"),   r.string("secret"),    r.optString("title"),
        r.integer("maxViews"), r.string("expiresAt"), fromSeconds2001(r.number("createdAt")),
    };
}

nlohmann::json LocalNote::toJson() const {
    JsonWriter w;
    w.set("tokenId", tokenId);
    w.set("secret", secret);
    w.setOptional("title", title);
    w.set("maxViews", maxViews);
    w.set("expiresAt", expiresAt);
    w.set("createdAt", toSeconds2001(createdAt));
    return std::move(w).json();
}

std::ostream& operator<<(std::ostream& os, const LocalNote& value) {
    printRecord(os, "LocalNote", value.toJson());
    return os;
}

}  // namespace tess
