#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/models/AccountTeamInfo.h"
#include "core/models/Note.h"
#include "core/models/SubscriptionInfo.h"

namespace tess {

// The reply to the account request.
struct AccountResponse {
    std::int64_t credits = 0;      // purchased credits
    std::int64_t freeCredits = 0;  // a reply without it (or with null) gives 0
    std::optional<std::string> apiKey;
    std::vector<Note> notes;
    SubscriptionInfo subscription;
    std::optional<AccountTeamInfo> team;

    // Purchased plus free credits; saturates instead of overflowing.
    std::int64_t totalCredits() const noexcept;

    static AccountResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const AccountResponse&) const = default;
};

std::ostream& operator<<(std::ostream& os, const AccountResponse& value);

}  // namespace tess
