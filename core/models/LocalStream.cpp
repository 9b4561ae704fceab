#include "core/models/LocalStream.h"

#include "core/foundation/StrictJson.h"
#include "core/models/ExpiryRules.h"
#include "core/models/RecordText.h"
#include "core/models/ShareLinks.h"

namespace tess {

std::string LocalStream::shareURL() const { return streamShareURL(tokenId, secret); }

bool LocalStream::isExpired() const { return isExpired(currentUnixTime()); }

bool LocalStream::isExpired(double nowUnixSeconds) const {
    return isExpiredInternetTime(expiresAt, nowUnixSeconds);
}

LocalStream LocalStream::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return LocalStream{
        r.string("tokenId"),   r.string("secret"),    r.optString("title"),
        r.string("expiresAt"), r.string("createdAt"),
    };
}

nlohmann::json LocalStream::toJson() const {
    JsonWriter w;
    w.set("tokenId", tokenId);
    w.set("secret", secret);
    w.setOptional("title", title);
    w.set("expiresAt", expiresAt);
    w.set("createdAt", createdAt);
    return std::move(w).json();
}

std::ostream& operator<<(std::ostream& os, const LocalStream& value) {
    printRecord(os, "LocalStream", value.toJson());
    return os;
}

}  // namespace tess
