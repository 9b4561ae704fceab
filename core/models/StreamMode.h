#pragma once

#include <array>
#include <iosfwd>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/models/AllCases.h"

namespace tess {

// How a stream is used; JSON form is the raw text.
enum class StreamMode { broadcast, chat };

template <>
struct EnumCases<StreamMode> {
    static constexpr std::array all{StreamMode::broadcast, StreamMode::chat};
};

std::string_view rawValue(StreamMode mode) noexcept;
std::optional<StreamMode> streamModeFromRawValue(std::string_view raw) noexcept;

nlohmann::json toJson(StreamMode mode);
StreamMode streamModeFromJson(const nlohmann::json& json);  // throws JsonError

std::ostream& operator<<(std::ostream& os, StreamMode mode);

}  // namespace tess
