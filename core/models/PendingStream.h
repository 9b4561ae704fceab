#pragma once

#include <iosfwd>
#include <string>

namespace tess {

// The token pair of a stream just created.
struct PendingStream {
    std::string tokenId;
    std::string secret;

    std::string shareURL() const;
    // Both are the 64-character full token; the snippets for writing and watching use it.
    std::string writeToken() const { return tokenId + secret; }
    std::string watchToken() const { return tokenId + secret; }

    bool operator==(const PendingStream&) const = default;
};

std::ostream& operator<<(std::ostream& os, const PendingStream& value);

}  // namespace tess
