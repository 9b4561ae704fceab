#include "core/models/StreamMessage.h"

#include "core/foundation/JsonWriter.h"
#include "core/models/RecordText.h"

namespace tess {

std::ostream& operator<<(std::ostream& os, const StreamMessage& value) {
    JsonWriter w;
    w.set("id", value.id);
    w.set("seq", value.seq);
    w.set("content", value.content);
    w.setOptional("sender", value.sender);
    printRecord(os, "StreamMessage", std::move(w).json());
    return os;
}

}  // namespace tess
