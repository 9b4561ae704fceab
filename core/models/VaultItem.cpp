#include "core/models/VaultItem.h"

#include "core/foundation/NumberText.h"
#include "core/foundation/StrictJson.h"
#include "core/models/ExpiryRules.h"
#include "core/models/RecordText.h"

namespace tess {

std::string VaultItem::formattedSize() const {
    constexpr std::int64_t kKiB = 1024;
    constexpr std::int64_t kMiB = kKiB * 1024;
    constexpr std::int64_t kGiB = kMiB * 1024;
    if (sizeBytes < kKiB) return formatInteger(sizeBytes) + " B";
    const double d = double(sizeBytes);
    if (sizeBytes < kMiB) return formatFixed(d / double(kKiB), 1) + " KB";
    if (sizeBytes < kGiB) return formatFixed(d / double(kMiB), 1) + " MB";
    return formatFixed(d / double(kGiB), 2) + " GB";
}

bool VaultItem::isExpired() const { return isExpired(currentUnixTime()); }

bool VaultItem::isExpired(double nowUnixSeconds) const { return isExpiredInternetTime(expiresAt, nowUnixSeconds); }

VaultItem VaultItem::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return VaultItem{
        r.string("tokenId"),   r.optString("fileName"),  r.integer("sizeBytes"),
        r.string("expiresAt"), r.string("createdAt"),    r.optString("downloadedAt"),
    };
}

nlohmann::json VaultItem::toJson() const {
    JsonWriter w;
    w.set("tokenId", tokenId);
    w.setOptional("fileName", fileName);
    w.set("sizeBytes", sizeBytes);
    w.set("expiresAt", expiresAt);
    w.set("createdAt", createdAt);
    w.setOptional("downloadedAt", downloadedAt);
    return std::move(w).json();
}

std::ostream& operator<<(std::ostream& os, const VaultItem& value) {
    printRecord(os, "VaultItem", value.toJson());
    return os;
}

}  // namespace tess
