#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tess {

// One uploaded vault file as the service lists it. Never carries the file's secret.
struct VaultItem {
    std::string tokenId;
    std::optional<std::string> fileName;
    std::int64_t sizeBytes = 0;
    std::string expiresAt;
    std::string createdAt;
    std::optional<std::string> downloadedAt;

    const std::string& id() const noexcept { return tokenId; }
    // "512 B", "1.5 KB", "3.0 MB", "1.25 GB"; locale-free, no carry into the next unit.
    std::string formattedSize() const;
    bool isExpired() const;
    bool isExpired(double nowUnixSeconds) const;

    static VaultItem fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const VaultItem&) const = default;
};

std::ostream& operator<<(std::ostream& os, const VaultItem& value);

}  // namespace tess
