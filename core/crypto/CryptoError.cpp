#include "core/crypto/CryptoError.h"

#include <ostream>
#include <utility>

namespace tess {

CryptoError::CryptoError(Kind kind, std::string payload) : kind_(kind), payload_(std::move(payload)) {}

CryptoError CryptoError::encryptionFailed(std::string reason) { return {Kind::encryptionFailed, std::move(reason)}; }
CryptoError CryptoError::decryptionFailed(std::string reason) { return {Kind::decryptionFailed, std::move(reason)}; }
CryptoError CryptoError::randomGenerationFailed() { return {Kind::randomGenerationFailed, {}}; }
CryptoError CryptoError::invalidHexString() { return {Kind::invalidHexString, {}}; }
CryptoError CryptoError::invalidNonce() { return {Kind::invalidNonce, {}}; }
CryptoError CryptoError::invalidKey() { return {Kind::invalidKey, {}}; }

std::string CryptoError::userMessage() const {
    switch (kind_) {
        case Kind::encryptionFailed: return "Encryption failed: " + payload_;
        case Kind::decryptionFailed: return "Decryption failed \u2014 link may be incomplete.";
        case Kind::randomGenerationFailed: return "Failed to generate secure random bytes.";
        case Kind::invalidHexString: return "Invalid hex-encoded data.";
        case Kind::invalidNonce: return "Invalid nonce.";
        case Kind::invalidKey: return "Invalid encryption key.";
    }
    return {};
}

const char* CryptoError::what() const noexcept {
    switch (kind_) {
        case Kind::encryptionFailed: return "CryptoError.encryptionFailed";
        case Kind::decryptionFailed: return "CryptoError.decryptionFailed";
        case Kind::randomGenerationFailed: return "CryptoError.randomGenerationFailed";
        case Kind::invalidHexString: return "CryptoError.invalidHexString";
        case Kind::invalidNonce: return "CryptoError.invalidNonce";
        case Kind::invalidKey: return "CryptoError.invalidKey";
    }
    return "CryptoError";
}

std::string_view toString(CryptoError::Kind kind) noexcept {
    switch (kind) {
        case CryptoError::Kind::encryptionFailed: return "encryptionFailed";
        case CryptoError::Kind::decryptionFailed: return "decryptionFailed";
        case CryptoError::Kind::randomGenerationFailed: return "randomGenerationFailed";
        case CryptoError::Kind::invalidHexString: return "invalidHexString";
        case CryptoError::Kind::invalidNonce: return "invalidNonce";
        case CryptoError::Kind::invalidKey: return "invalidKey";
    }
    return "unknown";
}

std::ostream& operator<<(std::ostream& os, const CryptoError& error) {
    os << toString(error.kind());
    if (error.kind() == CryptoError::Kind::encryptionFailed || error.kind() == CryptoError::Kind::decryptionFailed) {
        os << "(\"" << error.payload() << "\")";
    }
    return os;
}

}  // namespace tess
