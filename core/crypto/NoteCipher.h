#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/crypto/CipherKey.h"
#include "core/crypto/EncryptedPayload.h"
#include "core/foundation/SecureRandom.h"

namespace tess {

// The steps of the live note cipher: AES-256-GCM (96-bit nonce, 128-bit tag, no associated
// data) under SHA-256(secret bytes || password bytes). Each call uses its own cipher context and
// buffers, so all of them may run on any thread at the same time.

// Throws CryptoError::invalidHexString when the secret is not hexadecimal text of even length.
// An empty password counts as none. The decoded secret is wiped before returning.
void deriveKey(std::string_view secretHex, std::optional<std::string_view> password, CipherKey& key);

// Seals the plaintext's bytes under a fresh random nonce. Throws CryptoError::randomGenerationFailed
// when no nonce can be drawn, AesGcmError when the cipher fails.
EncryptedPayload aesGCMEncrypt(std::string_view plaintext, const CipherKey& key, const SecureRandom& random);

// Checks, in order: content hex and at least 16 bytes (CryptoError::invalidHexString), iv hex
// (CryptoError::invalidNonce), nonce length and tag (AesGcmError), UTF-8 (CryptoError::decryptionFailed).
std::string aesGCMDecrypt(const EncryptedPayload& payload, const CipherKey& key);

}  // namespace tess
