#pragma once

#include <iosfwd>
#include <string>

namespace tess {

// The public token id and the secret of a note or stream, 32 lowercase hexadecimal characters
// each. Made by CryptoEngine::generateTokenPair; the secret is never sent to the service alone.
struct TokenPair {
    std::string tokenId;
    std::string secret;

    std::string fullToken() const { return tokenId + secret; }

    bool operator==(const TokenPair&) const = default;
};

// Prints the token id only; the secret never reaches a log or a test report.
std::ostream& operator<<(std::ostream& os, const TokenPair& pair);

}  // namespace tess
