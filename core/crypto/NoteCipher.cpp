#include "core/crypto/NoteCipher.h"

#include "core/crypto/AesGcmError.h"
#include "core/crypto/CryptoError.h"
#include "core/crypto/GcmSealer.h"
#include "core/foundation/Hex.h"
#include "core/foundation/TextRules.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace tess {
namespace {

constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
// EVP update calls take an int length; larger inputs go through in slices.
constexpr std::size_t kMaxSlice = std::size_t{1} << 30;
// Small enough to stay in the first-level cache between sealing and hex encoding.
constexpr std::size_t kSealPiece = 16 * 1024;

struct CipherDeleter {
    void operator()(EVP_CIPHER* p) const noexcept { EVP_CIPHER_free(p); }
    void operator()(EVP_CIPHER_CTX* p) const noexcept { EVP_CIPHER_CTX_free(p); }
    void operator()(EVP_MD* p) const noexcept { EVP_MD_free(p); }
    void operator()(EVP_MD_CTX* p) const noexcept { EVP_MD_CTX_free(p); }
};
template <class T>
using OpenSslPtr = std::unique_ptr<T, CipherDeleter>;

[[noreturn]] void libraryFailure() { throw AesGcmError(AesGcmError::Kind::libraryFailure); }

// The algorithm objects are fetched once and only read afterwards; fetching on every call would
// cost a provider lookup per note.
const EVP_CIPHER* aes256Gcm() {
    static const OpenSslPtr<EVP_CIPHER> cipher(EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr));
    if (!cipher) libraryFailure();
    return cipher.get();
}

const EVP_MD* sha256() {
    static const OpenSslPtr<EVP_MD> md(EVP_MD_fetch(nullptr, "SHA256", nullptr));
    if (!md) libraryFailure();
    return md.get();
}

// Wipes a buffer that held key material or plaintext when it goes out of scope.
template <class Buffer>
class WipeOnExit {
public:
    explicit WipeOnExit(Buffer& buffer) : buffer_(buffer) {}
    ~WipeOnExit() { OPENSSL_cleanse(buffer_.data(), buffer_.size()); }
    WipeOnExit(const WipeOnExit&) = delete;
    WipeOnExit& operator=(const WipeOnExit&) = delete;

private:
    Buffer& buffer_;
};

OpenSslPtr<EVP_CIPHER_CTX> newCipherContext() {
    OpenSslPtr<EVP_CIPHER_CTX> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) libraryFailure();
    return ctx;
}

template <class Update>
void updateInSlices(EVP_CIPHER_CTX* ctx, const std::uint8_t* in, std::size_t size, std::uint8_t* out, Update update) {
    while (size > 0) {
        const std::size_t slice = std::min(size, kMaxSlice);
        int written = 0;
        if (update(ctx, out, &written, in, static_cast<int>(slice)) != 1) libraryFailure();
        in += slice;
        out += written;
        size -= slice;
    }
}

}  // namespace

void deriveKey(std::string_view secretHex, std::optional<std::string_view> password, CipherKey& key) {
    auto secret = hexDecode(secretHex);
    if (!secret) throw CryptoError::invalidHexString();
    WipeOnExit wipeSecret(*secret);

    OpenSslPtr<EVP_MD_CTX> md(EVP_MD_CTX_new());
    if (!md || EVP_DigestInit_ex2(md.get(), sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(md.get(), secret->data(), secret->size()) != 1) {
        libraryFailure();
    }
    if (password && !password->empty() && EVP_DigestUpdate(md.get(), password->data(), password->size()) != 1) {
        libraryFailure();
    }
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(md.get(), key.data(), &length) != 1 || length != CipherKey::kSize) libraryFailure();
}

EncryptedPayload aesGCMEncrypt(std::string_view plaintext, const CipherKey& key, const SecureRandom& random) {
    std::array<std::uint8_t, kNonceSize> nonce{};
    if (!random.fill(nonce)) throw CryptoError::randomGenerationFailed();

    GcmSealer sealer(key, nonce);
    const std::size_t n = plaintext.size();
    // The hex text is the one buffer of the note's size: each piece is sealed in a small buffer and
    // written straight into it, so a large note costs no plaintext copy and no fresh pages twice.
    std::string content(2 * (n + kTagSize), '\0');
    std::array<std::uint8_t, kSealPiece> piece;
    auto used = std::span(piece).first(std::min(n, kSealPiece));
    WipeOnExit wipe(used);  // holds plaintext until each piece is sealed
    const auto* in = reinterpret_cast<const std::uint8_t*>(plaintext.data());
    for (std::size_t done = 0; done < n;) {
        const std::size_t length = std::min(kSealPiece, n - done);
        const auto bytes = std::span(piece).first(length);
        std::memcpy(bytes.data(), in + done, length);
        sealer.seal(bytes);
        hexEncodeInto(bytes, std::span(content).subspan(2 * done, 2 * length));
        done += length;
    }
    const auto tag = sealer.finish();
    hexEncodeInto(tag, std::span(content).subspan(2 * n));
    return EncryptedPayload{std::move(content), hexEncode(nonce)};
}

std::string aesGCMDecrypt(const EncryptedPayload& payload, const CipherKey& key) {
    const auto sealed = hexDecode(payload.encryptedContent);
    if (!sealed || sealed->size() < kTagSize) throw CryptoError::invalidHexString();
    const auto nonce = hexDecode(payload.iv);
    if (!nonce) throw CryptoError::invalidNonce();
    if (nonce->size() < kNonceSize) throw AesGcmError(AesGcmError::Kind::nonceRejected);

    const std::size_t n = sealed->size() - kTagSize;
    auto ctx = newCipherContext();
    if (EVP_DecryptInit_ex2(ctx.get(), aes256Gcm(), nullptr, nullptr, nullptr) != 1) libraryFailure();
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_SET_IVLEN, int(nonce->size()), nullptr) != 1 ||
        EVP_DecryptInit_ex2(ctx.get(), nullptr, key.data(), nonce->data(), nullptr) != 1) {
        throw AesGcmError(AesGcmError::Kind::nonceRejected);
    }

    std::string plaintext(n, '\0');
    auto* out = reinterpret_cast<std::uint8_t*>(plaintext.data());
    try {
        updateInSlices(ctx.get(), sealed->data(), n, out, EVP_DecryptUpdate);
        std::array<std::uint8_t, kTagSize> tag{};
        std::copy_n(sealed->data() + n, kTagSize, tag.begin());
        int finalLength = 0;
        if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_SET_TAG, int(kTagSize), tag.data()) != 1) libraryFailure();
        if (EVP_DecryptFinal_ex(ctx.get(), out + n, &finalLength) != 1) {
            throw AesGcmError(AesGcmError::Kind::authenticationFailed);
        }
        if (!isValidUtf8(plaintext)) throw CryptoError::decryptionFailed("UTF-8 decode failed");
    } catch (...) {
        // Unauthenticated or unusable plaintext never leaves here, and is not left in memory.
        OPENSSL_cleanse(plaintext.data(), plaintext.size());
        throw;
    }
    return plaintext;
}

}  // namespace tess
