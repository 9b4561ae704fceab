#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tess {

// The service's answer to a vault upload; `shareUrl` never holds the file's secret.
struct VaultUploadResponse {
    std::string shareUrl;
    std::optional<std::int64_t> creditsUsed;

    static VaultUploadResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const VaultUploadResponse&) const = default;
};

std::ostream& operator<<(std::ostream& os, const VaultUploadResponse& value);

}  // namespace tess
