#include "core/models/NoteType.h"

#include "core/models/EnumJson.h"

#include <ostream>
#include <string>

namespace tess {

std::string_view rawValue(NoteType type) noexcept {
    switch (type) {
        case NoteType::secure: return "secure";
        case NoteType::pipe: return "pipe";
    }
    return {};
}

std::optional<NoteType> noteTypeFromRawValue(std::string_view raw) noexcept {
    return enumFromRawValue<NoteType>(raw);
}

std::string_view label(NoteType type) noexcept {
    switch (type) {
        case NoteType::secure: return "Secure";
        case NoteType::pipe: return "Pipe";
    }
    return {};
}

std::string_view subtitle(NoteType type) noexcept {
    switch (type) {
        case NoteType::secure: return "Confirm to reveal";
        case NoteType::pipe: return "Auto-reveal for scripts";
    }
    return {};
}

nlohmann::json toJson(NoteType type) { return std::string(rawValue(type)); }

NoteType noteTypeFromJson(const nlohmann::json& json) { return enumFromJson<NoteType>(json, noteTypeFromRawValue); }

std::ostream& operator<<(std::ostream& os, NoteType type) { return os << rawValue(type); }

}  // namespace tess
