#include "core/vault/VaultUpload.h"

#include "core/crypto/CipherKey.h"
#include "core/crypto/NoteCipher.h"
#include "core/foundation/Hex.h"
#include "core/models/TessAPIError.h"
#include "core/vault/SealedFileSource.h"

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
#include <span>
#include <stdexcept>

#include <openssl/crypto.h>

namespace tess {
namespace {

constexpr const char* kFailurePrefix = "Upload failed: ";
constexpr const char* kNoRandom = "No secure random bytes could be drawn.";

// The token, the secret and the nonce of one upload; the secret is wiped when it goes.
struct Draws {
    std::array<std::uint8_t, 16> token{};
    std::array<std::uint8_t, 16> secret{};
    std::array<std::uint8_t, GcmSealer::kNonceSize> nonce{};
    std::string secretHex;

    Draws() = default;
    Draws(const Draws&) = delete;
    Draws& operator=(const Draws&) = delete;
    ~Draws() {
        OPENSSL_cleanse(secret.data(), secret.size());
        OPENSSL_cleanse(secretHex.data(), secretHex.size());
    }
};

// A draw that failed, or left the buffer all zeros, is never used.
bool draw(const SecureRandom& random, std::span<std::uint8_t> buffer) {
    if (!random.fill(buffer)) return false;
    return std::any_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b != 0; });
}

std::string fileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

VaultUploadOutcome upload(const std::string& path, const APIClient& api, const SecureRandom& random,
                          const std::function<void()>& onSealing, std::stop_token stop) {
    Draws draws;
    if (!draw(random, draws.token) || !draw(random, draws.secret) || !draw(random, draws.nonce)) {
        throw std::runtime_error(kNoRandom);
    }
    const std::string tokenId = hexEncode(draws.token);
    draws.secretHex = hexEncode(draws.secret);
    CipherKey key;
    deriveKey(draws.secretHex, std::nullopt, key);  // SHA-256 of the 16 secret bytes

    BodySource sealed = openSealedFile(path, key, draws.nonce);
    onSealing();
    const VaultUploadResponse reply =
        api.vaultUpload(tokenId, hexEncode(draws.nonce), fileNameOf(path), std::move(sealed), std::move(stop));
    return VaultUploadOutcome{reply.shareUrl + "#" + draws.secretHex, reply.creditsUsed};
}

}  // namespace

Result<VaultUploadOutcome, std::string> uploadToVault(const std::string& path, const APIClient& api,
                                                      const SecureRandom& random,
                                                      const std::function<void()>& onSealing, std::stop_token stop) {
    using Outcome = Result<VaultUploadOutcome, std::string>;
    try {
        return Outcome::success(upload(path, api, random, onSealing, std::move(stop)));
    } catch (const TessAPIError& error) {
        return Outcome::failure(error.userMessage());
    } catch (const std::exception& error) {
        return Outcome::failure(kFailurePrefix + std::string(error.what()));
    } catch (...) {
        return Outcome::failure(kFailurePrefix + std::string("An unknown error occurred."));
    }
}

}  // namespace tess
