#include "core/crypto/GcmSealer.h"

#include "core/crypto/AesGcmError.h"

#include <algorithm>
#include <climits>

#include <openssl/evp.h>

namespace tess {
namespace {

// EVP update calls take an int length; larger inputs go through in slices.
constexpr std::size_t kMaxSlice = std::size_t{1} << 30;

[[noreturn]] void libraryFailure() { throw AesGcmError(AesGcmError::Kind::libraryFailure); }

struct CipherDeleter {
    void operator()(EVP_CIPHER* p) const noexcept { EVP_CIPHER_free(p); }
};

// Fetched once and only read afterwards; fetching per message would cost a provider lookup.
const EVP_CIPHER* aes256Gcm() {
    static const std::unique_ptr<EVP_CIPHER, CipherDeleter> cipher(EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr));
    if (!cipher) libraryFailure();
    return cipher.get();
}

}  // namespace

void GcmSealer::ContextDeleter::operator()(EVP_CIPHER_CTX* ctx) const noexcept { EVP_CIPHER_CTX_free(ctx); }

GcmSealer::GcmSealer(const CipherKey& key, std::span<const std::uint8_t, kNonceSize> nonce)
    : ctx_(EVP_CIPHER_CTX_new()) {
    if (!ctx_ || EVP_EncryptInit_ex2(ctx_.get(), aes256Gcm(), key.data(), nonce.data(), nullptr) != 1) {
        libraryFailure();
    }
}

GcmSealer::~GcmSealer() = default;
GcmSealer::GcmSealer(GcmSealer&&) noexcept = default;
GcmSealer& GcmSealer::operator=(GcmSealer&&) noexcept = default;

void GcmSealer::seal(std::span<std::uint8_t> bytes) {
    if (!ctx_ || finished_) libraryFailure();
    while (!bytes.empty()) {
        const std::size_t slice = std::min(bytes.size(), kMaxSlice);
        int written = 0;
        if (EVP_EncryptUpdate(ctx_.get(), bytes.data(), &written, bytes.data(), static_cast<int>(slice)) != 1 ||
            written != static_cast<int>(slice)) {
            libraryFailure();
        }
        bytes = bytes.subspan(slice);
    }
}

std::array<std::uint8_t, GcmSealer::kTagSize> GcmSealer::finish() {
    if (!ctx_ || finished_) libraryFailure();
    finished_ = true;
    std::array<std::uint8_t, kTagSize> tag{};
    int finalLength = 0;
    if (EVP_EncryptFinal_ex(ctx_.get(), tag.data(), &finalLength) != 1 || finalLength != 0 ||
        EVP_CIPHER_CTX_ctrl(ctx_.get(), EVP_CTRL_AEAD_GET_TAG, static_cast<int>(kTagSize), tag.data()) != 1) {
        libraryFailure();
    }
    return tag;
}

}  // namespace tess
