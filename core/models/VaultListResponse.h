#pragma once

#include <iosfwd>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/models/VaultItem.h"

namespace tess {

// The service's answer to the vault list request, in the service's order.
struct VaultListResponse {
    std::vector<VaultItem> items;

    static VaultListResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const VaultListResponse&) const = default;
};

std::ostream& operator<<(std::ostream& os, const VaultListResponse& value);

}  // namespace tess
