#include "core/crypto/AesGcmError.h"

#include <ostream>

namespace tess {
namespace {

const char* describe(AesGcmError::Kind kind) {
    switch (kind) {
        case AesGcmError::Kind::nonceRejected: return "AES-GCM: nonce rejected";
        case AesGcmError::Kind::authenticationFailed: return "AES-GCM: authentication failed";
        case AesGcmError::Kind::libraryFailure: return "AES-GCM: cipher library failure";
    }
    return "AES-GCM failure";
}

}  // namespace

AesGcmError::AesGcmError(Kind kind) : std::runtime_error(describe(kind)), kind_(kind) {}

std::ostream& operator<<(std::ostream& os, const AesGcmError& error) { return os << error.what(); }

}  // namespace tess
