#pragma once

#include <string>

namespace tess {

// One store transaction and whether the store could verify its signature.
struct VerificationResult {
    bool verified = false;
    std::string transactionId;
    std::string productId;
    std::string jwsRepresentation;   // the signed transaction exactly as the store gives it

    bool operator==(const VerificationResult&) const = default;
};

}  // namespace tess
