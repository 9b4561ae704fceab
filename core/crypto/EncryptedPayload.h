#pragma once

#include <iosfwd>
#include <string>

namespace tess {

// A sealed text as it travels: lowercase hexadecimal of the AES-GCM ciphertext followed by its
// 16-byte tag, and of the 12-byte nonce. Readers build it from the two wire texts as received.
struct EncryptedPayload {
    std::string encryptedContent;
    std::string iv;

    bool operator==(const EncryptedPayload&) const = default;
};

std::ostream& operator<<(std::ostream& os, const EncryptedPayload& payload);

}  // namespace tess
