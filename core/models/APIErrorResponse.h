#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tess {

// The body of a failed request; `error` becomes the failure's message.
struct APIErrorResponse {
    std::string error;

    static APIErrorResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const APIErrorResponse&) const = default;
};

std::ostream& operator<<(std::ostream& os, const APIErrorResponse& value);

}  // namespace tess
