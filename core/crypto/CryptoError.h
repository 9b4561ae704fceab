#pragma once

#include <exception>
#include <iosfwd>
#include <string>
#include <string_view>

namespace tess {

// Failures of the note cipher's own checks. Callers show `userMessage()`; `what()` is a generic
// description only.
class CryptoError : public std::exception {
public:
    enum class Kind {
        encryptionFailed,
        decryptionFailed,
        randomGenerationFailed,
        invalidHexString,
        invalidNonce,
        invalidKey,
    };

    static CryptoError encryptionFailed(std::string reason);
    static CryptoError decryptionFailed(std::string reason);
    static CryptoError randomGenerationFailed();
    static CryptoError invalidHexString();
    static CryptoError invalidNonce();
    static CryptoError invalidKey();

    Kind kind() const noexcept { return kind_; }
    // The text carried by encryptionFailed and decryptionFailed; empty otherwise.
    const std::string& payload() const noexcept { return payload_; }
    std::string userMessage() const;

    const char* what() const noexcept override;

    bool operator==(const CryptoError& other) const noexcept {
        return kind_ == other.kind_ && payload_ == other.payload_;
    }

private:
    CryptoError(Kind kind, std::string payload);

    Kind kind_;
    std::string payload_;
};

std::string_view toString(CryptoError::Kind kind) noexcept;
std::ostream& operator<<(std::ostream& os, const CryptoError& error);

}  // namespace tess
