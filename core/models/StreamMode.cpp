#include "core/models/StreamMode.h"

#include "core/models/EnumJson.h"

#include <ostream>
#include <string>

namespace tess {

std::string_view rawValue(StreamMode mode) noexcept {
    switch (mode) {
        case StreamMode::broadcast: return "broadcast";
        case StreamMode::chat: return "chat";
    }
    return {};
}

std::optional<StreamMode> streamModeFromRawValue(std::string_view raw) noexcept {
    return enumFromRawValue<StreamMode>(raw);
}

nlohmann::json toJson(StreamMode mode) { return std::string(rawValue(mode)); }

StreamMode streamModeFromJson(const nlohmann::json& json) {
    return enumFromJson<StreamMode>(json, streamModeFromRawValue);
}

std::ostream& operator<<(std::ostream& os, StreamMode mode) { return os << rawValue(mode); }

}  // namespace tess
