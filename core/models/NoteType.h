#pragma once

#include <array>
#include <iosfwd>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/models/AllCases.h"

namespace tess {

// The kind of note chosen in the compose form; the raw value is the text the creation request
// carries, and its JSON form.
enum class NoteType { secure, pipe };

template <>
struct EnumCases<NoteType> {
    static constexpr std::array all{NoteType::secure, NoteType::pipe};
};

std::string_view rawValue(NoteType type) noexcept;
std::optional<NoteType> noteTypeFromRawValue(std::string_view raw) noexcept;
std::string_view label(NoteType type) noexcept;
std::string_view subtitle(NoteType type) noexcept;

nlohmann::json toJson(NoteType type);
NoteType noteTypeFromJson(const nlohmann::json& json);  // throws JsonError

std::ostream& operator<<(std::ostream& os, NoteType type);

}  // namespace tess
