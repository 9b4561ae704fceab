#include "core/models/PendingStream.h"

#include "core/models/RecordText.h"
#include "core/models/ShareLinks.h"

namespace tess {

std::string PendingStream::shareURL() const { return streamShareURL(tokenId, secret); }

std::ostream& operator<<(std::ostream& os, const PendingStream& value) {
    printRecord(os, "PendingStream", {{"tokenId", value.tokenId}, {"secret", value.secret}});
    return os;
}

}  // namespace tess
