#include "core/api/WriteMessageRequest.h"

#include "core/foundation/StrictJson.h"
#include "core/models/RecordText.h"

namespace tess {

WriteMessageRequest WriteMessageRequest::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return WriteMessageRequest{r.string("encryptedContent"), r.string("iv")};
}

nlohmann::json WriteMessageRequest::toJson() const {
    JsonWriter w;
    w.set("encryptedContent", encryptedContent);
    w.set("iv", iv);
    return std::move(w).json();
}

std::ostream& operator<<(std::ostream& os, const WriteMessageRequest& value) {
    printRecord(os, "WriteMessageRequest", value.toJson());
    return os;
}

}  // namespace tess
