#pragma once

#include <iosfwd>
#include <string>

namespace tess {

// The token pair of the note just created, kept while the created-note screen is shown.
struct PendingNote {
    std::string tokenId;
    std::string secret;

    std::string fullToken() const { return tokenId + secret; }
    std::string shareURL() const;

    bool operator==(const PendingNote&) const = default;
};

std::ostream& operator<<(std::ostream& os, const PendingNote& value);

}  // namespace tess
