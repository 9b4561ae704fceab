#include "core/models/PendingNote.h"

#include "core/models/RecordText.h"
#include "core/models/ShareLinks.h"

namespace tess {

std::string PendingNote::shareURL() const { return noteShareURL(tokenId, secret); }

std::ostream& operator<<(std::ostream& os, const PendingNote& value) {
    printRecord(os, "PendingNote", {{"tokenId", value.tokenId}, {"secret", value.secret}});
    return os;
}

}  // namespace tess
