#include "core/crypto/CryptoEngine.h"

#include "core/crypto/CryptoError.h"
#include "core/crypto/NoteCipher.h"
#include "core/foundation/Hex.h"
#include "core/foundation/TextRules.h"

#include <array>
#include <cstdint>
#include <span>
#include <utility>

#include <openssl/crypto.h>

namespace tess {
namespace {

TokenPair makeTokenPair(const SecureRandom& random) {
    std::array<std::uint8_t, 32> bytes{};
    const bool filled = random.fill(bytes);
    if (!filled) {
        OPENSSL_cleanse(bytes.data(), bytes.size());
        throw CryptoError::randomGenerationFailed();
    }
    std::string hex = hexEncode(bytes);
    OPENSSL_cleanse(bytes.data(), bytes.size());
    TokenPair pair{hex.substr(0, 32), hex.substr(32)};
    OPENSSL_cleanse(hex.data(), hex.size());
    return pair;
}

std::string decryptWith(const EncryptedPayload& payload, std::string_view secret,
                        std::optional<std::string_view> password) {
    CipherKey key;
    deriveKey(secret, password, key);
    return aesGCMDecrypt(payload, key);
}

std::string mockDecrypt(const EncryptedPayload& payload) {
    const auto bytes = hexDecode(payload.encryptedContent);
    if (!bytes) return "mock";
    std::string text(bytes->begin(), bytes->end());
    return isValidUtf8(text) ? text : "mock";
}

}  // namespace

CryptoEngine CryptoEngine::withRandom(SecureRandom random) {
    return CryptoEngine{
        [random] { return makeTokenPair(random); },
        [random](std::string_view plaintext, std::string_view secret, std::optional<std::string_view> password) {
            CipherKey key;
            deriveKey(secret, password, key);
            return aesGCMEncrypt(plaintext, key, random);
        },
        [](const EncryptedPayload& payload, std::string_view secret, std::optional<std::string_view> password) {
            return decryptWith(payload, secret, password);
        },
        [](const EncryptedPayload& payload, std::string_view secret) {
            return decryptWith(payload, secret, std::nullopt);
        },
    };
}

const CryptoEngine& CryptoEngine::live() {
    static const CryptoEngine engine = withRandom(SecureRandom::liveValue());
    return engine;
}

const CryptoEngine& CryptoEngine::mock() {
    static const CryptoEngine engine{
        [] { return TokenPair{"3e7c3e7c3e7c3e7c3e7c3e7c3e7c3e7c", "d51fd51fd51fd51fd51fd51fd51fd51f"}; },
        [](std::string_view plaintext, std::string_view, std::optional<std::string_view>) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(plaintext.data());
            return EncryptedPayload{hexEncode(std::span(bytes, plaintext.size())), "6a2b6a2b6a2b6a2b6a2b6a2b"};
        },
        [](const EncryptedPayload& payload, std::string_view, std::optional<std::string_view>) {
            return mockDecrypt(payload);
        },
        [](const EncryptedPayload& payload, std::string_view) { return mockDecrypt(payload); },
    };
    return engine;
}

}  // namespace tess
