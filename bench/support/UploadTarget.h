#pragma once
// Where the upload benchmarks send: the loopback upload sink's origin, the root certificate a
// client trusts for it and its leaf's pin. The sink answers every upload with
// {"shareUrl":"<number of file bytes it received>"}.

#include "core/api/APIClient.h"
#include "core/models/VaultUploadResponse.h"

#include <cstdint>
#include <string>

namespace tess::bench {

// The form fields both uploads send, so the client's and the plain upload carry the same bytes.
inline constexpr const char* kFormTokenId = "00112233445566778899aabbccddeeff";
inline constexpr const char* kFormNonce = "00112233445566778899aabb";
inline constexpr const char* kFormFileName = "big.bin";

struct UploadTarget {
    std::string origin;     // https://localhost:<port>
    std::string rootFile;   // PEM of the root certificate
    std::string pin;        // Base64 SHA-256 of the leaf's public key

    std::string uploadUrl() const { return origin + "/api/vault/upload"; }

    // The live client through a session pinned to the sink.
    APIClient client() const;
};

// Throws unless the sink says it received exactly `fileBytes` bytes of the file.
void requireReceived(const VaultUploadResponse& reply, std::uint64_t fileBytes);

}  // namespace tess::bench
