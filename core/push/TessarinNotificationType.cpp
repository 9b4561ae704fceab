#include "core/push/TessarinNotificationType.h"

#include <ostream>

#include "core/models/EnumJson.h"

namespace tess {

std::string_view rawValue(TessarinNotificationType type) noexcept {
    switch (type) {
        case TessarinNotificationType::noteConsumed: return "note_consumed";
        case TessarinNotificationType::noteExpired: return "note_expired";
        case TessarinNotificationType::streamActivity: return "stream_activity";
        case TessarinNotificationType::creditsLow: return "credits_low";
    }
    return {};
}

std::optional<TessarinNotificationType> notificationTypeFromRawValue(std::string_view raw) noexcept {
    return enumFromRawValue<TessarinNotificationType>(raw);
}

std::string_view categoryIdentifier(TessarinNotificationType type) noexcept { return rawValue(type); }

std::ostream& operator<<(std::ostream& os, TessarinNotificationType type) { return os << rawValue(type); }

}  // namespace tess
