#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tess {

// The service's description of a note before it is revealed.
struct NoteMetaResponse {
    std::optional<std::string> title;
    std::int64_t maxViews = 0;
    std::int64_t viewCount = 0;
    bool hasPassword = false;  // absent or null in the reply reads as false

    static NoteMetaResponse fromJson(const nlohmann::json& json);
    bool operator==(const NoteMetaResponse&) const = default;
};

std::ostream& operator<<(std::ostream& os, const NoteMetaResponse& value);

}  // namespace tess
