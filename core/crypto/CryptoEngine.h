#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/crypto/EncryptedPayload.h"
#include "core/crypto/TokenPair.h"
#include "core/foundation/SecureRandom.h"

namespace tess {

// The note cipher as a dependency: makes token pairs and encrypts and decrypts note and stream
// texts. The operations are synchronous, reentrant and may be called from any thread. They throw
// CryptoError for the cipher's own checks and AesGcmError for a nonce the cipher refuses or a tag
// that does not authenticate.
struct CryptoEngine {
    std::function<TokenPair()> generateTokenPair;
    std::function<EncryptedPayload(std::string_view plaintext, std::string_view secret,
                                   std::optional<std::string_view> password)>
        encryptNote;
    std::function<std::string(const EncryptedPayload& payload, std::string_view secret,
                              std::optional<std::string_view> password)>
        decryptNote;
    std::function<std::string(const EncryptedPayload& payload, std::string_view secret)> decryptPayload;

    // The real cipher (OpenSSL), made once on first use.
    static const CryptoEngine& live();
    // A fixed value for tests that never fails and ignores secrets and passwords.
    static const CryptoEngine& mock();
    // The real cipher drawing its random bytes from `random`.
    static CryptoEngine withRandom(SecureRandom random);

    static constexpr std::string_view dependencyKey = "cryptoEngine";
    static CryptoEngine liveValue() { return live(); }
    static CryptoEngine testValue() { return mock(); }
};

}  // namespace tess
