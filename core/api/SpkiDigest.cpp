#include "core/api/SpkiDigest.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <array>
#include <memory>

namespace tess {

std::optional<std::string> spkiDigest(const X509* certificate) {
    if (certificate == nullptr) return std::nullopt;
    const X509_PUBKEY* key = X509_get_X509_PUBKEY(certificate);
    if (key == nullptr) return std::nullopt;
    unsigned char* der = nullptr;
    int length = i2d_X509_PUBKEY(key, &der);
    if (length <= 0) return std::nullopt;
    std::unique_ptr<unsigned char, decltype([](unsigned char* p) { OPENSSL_free(p); })> owned(der);

    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int digestLength = 0;
    if (EVP_Digest(der, static_cast<std::size_t>(length), digest.data(), &digestLength, EVP_sha256(), nullptr) != 1) {
        return std::nullopt;
    }
    std::array<unsigned char, 4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1> text{};
    int textLength = EVP_EncodeBlock(text.data(), digest.data(), static_cast<int>(digestLength));
    return std::string(reinterpret_cast<const char*>(text.data()), static_cast<std::size_t>(textLength));
}

}  // namespace tess
