#pragma once

#include <array>
#include <iosfwd>
#include <optional>
#include <string_view>

#include "core/models/AllCases.h"

namespace tess {

// The kinds of push the service sends; each raw value also names one notification category.
enum class TessarinNotificationType { noteConsumed, noteExpired, streamActivity, creditsLow };

template <>
struct EnumCases<TessarinNotificationType> {
    static constexpr std::array all{TessarinNotificationType::noteConsumed, TessarinNotificationType::noteExpired,
                                    TessarinNotificationType::streamActivity, TessarinNotificationType::creditsLow};
};

std::string_view rawValue(TessarinNotificationType type) noexcept;
std::optional<TessarinNotificationType> notificationTypeFromRawValue(std::string_view raw) noexcept;
std::string_view categoryIdentifier(TessarinNotificationType type) noexcept;

std::ostream& operator<<(std::ostream& os, TessarinNotificationType type);

}  // namespace tess
