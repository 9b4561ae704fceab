#pragma once
// The vault's encrypted upload of one picked file: a fresh token id, file secret and nonce, the
// file sealed under SHA-256 of the secret while it is sent, and the share link with the secret in
// its fragment. The secret never goes to the service.

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "core/api/APIClient.h"
#include "core/foundation/Result.h"
#include "core/foundation/SecureRandom.h"

namespace tess {

struct VaultUploadOutcome {
    std::string link;                        // shareUrl + "#" + 32 lowercase hex of the secret
    std::optional<std::int64_t> creditsUsed;
    bool operator==(const VaultUploadOutcome&) const = default;
};

// Blocks until the service answered; call it from an effect body. `onSealing` runs once the file
// is open, checked and the cipher set up, before anything is sent. A failure is the text to show:
// a service error's user message, or "Upload failed: " and a description. `stop` ends the transfer.
Result<VaultUploadOutcome, std::string> uploadToVault(const std::string& path, const APIClient& api,
                                                      const SecureRandom& random,
                                                      const std::function<void()>& onSealing, std::stop_token stop);

}  // namespace tess
