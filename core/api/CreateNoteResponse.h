#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tess {

// The service's reply to note creation.
struct CreateNoteResponse {
    bool success = false;
    std::string expiresAt;
    std::string siteUrl;

    static CreateNoteResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const CreateNoteResponse&) const = default;
};

std::ostream& operator<<(std::ostream& os, const CreateNoteResponse& value);

}  // namespace tess
