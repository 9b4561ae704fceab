#pragma once

#include <optional>
#include <utility>

#include "core/platform/VerificationResult.h"

namespace tess {

// How a purchase ended when the store did not fail outright.
struct PurchaseOutcome {
    enum class Kind { success, userCancelled, pending, other };

    Kind kind = Kind::other;
    std::optional<VerificationResult> transaction;   // present exactly for success

    static PurchaseOutcome success(VerificationResult transaction) { return {Kind::success, std::move(transaction)}; }
    static PurchaseOutcome of(Kind kind) { return {kind, std::nullopt}; }

    bool operator==(const PurchaseOutcome&) const = default;
};

}  // namespace tess
