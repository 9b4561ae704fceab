#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "core/crypto/CipherKey.h"

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

namespace tess {

// AES-256-GCM sealing in pieces (96-bit nonce, 128-bit tag, no associated data): the bytes of
// one message go through `seal` in order, then `finish` gives the tag. Throws AesGcmError when the
// cipher library fails. One sealer per message; not for use from two threads at once.
class GcmSealer {
public:
    static constexpr std::size_t kNonceSize = 12;
    static constexpr std::size_t kTagSize = 16;

    GcmSealer(const CipherKey& key, std::span<const std::uint8_t, kNonceSize> nonce);
    ~GcmSealer();
    GcmSealer(GcmSealer&&) noexcept;
    GcmSealer& operator=(GcmSealer&&) noexcept;

    // Encrypts the next bytes of the message in place.
    void seal(std::span<std::uint8_t> bytes);
    // Ends the message; nothing may be sealed afterwards.
    std::array<std::uint8_t, kTagSize> finish();

private:
    struct ContextDeleter {
        void operator()(EVP_CIPHER_CTX* ctx) const noexcept;
    };
    std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter> ctx_;
    bool finished_ = false;
};

}  // namespace tess
