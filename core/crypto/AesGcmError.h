#pragma once

#include <iosfwd>
#include <stdexcept>

namespace tess {

// Failures of the AES-GCM and SHA-256 primitives themselves, passed to callers as they are
// (never wrapped in CryptoError): a nonce the cipher refuses, a tag that does not authenticate
// (wrong secret or password, or altered data), or the library failing.
class AesGcmError : public std::runtime_error {
public:
    enum class Kind { nonceRejected, authenticationFailed, libraryFailure };

    explicit AesGcmError(Kind kind);

    Kind kind() const noexcept { return kind_; }
    bool operator==(const AesGcmError& other) const noexcept { return kind_ == other.kind_; }

private:
    Kind kind_;
};

std::ostream& operator<<(std::ostream& os, const AesGcmError& error);

}  // namespace tess
