#include "core/crypto/EncryptedPayload.h"

#include <ostream>

namespace tess {

std::ostream& operator<<(std::ostream& os, const EncryptedPayload& payload) {
    return os << "EncryptedPayload{encryptedContent: \"" << payload.encryptedContent << "\", iv: \"" << payload.iv
              << "\"}";
}

}  // namespace tess
