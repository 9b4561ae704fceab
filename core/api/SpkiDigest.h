#pragma once
// The standard public-key pin of a certificate.

#include <openssl/types.h>

#include <optional>
#include <string>

namespace tess {

// Base64 (with padding, 44 characters) of the SHA-256 digest of the certificate's DER
// SubjectPublicKeyInfo; nullopt when the key cannot be read.
std::optional<std::string> spkiDigest(const X509* certificate);

}  // namespace tess
