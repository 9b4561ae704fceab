#include "core/models/SubmitTxRequest.h"

#include "core/foundation/StrictJson.h"
#include "core/models/RecordText.h"

namespace tess {

SubmitTxRequest SubmitTxRequest::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return SubmitTxRequest{r.string("orderId"), r.string("txHash")};
}

nlohmann::json SubmitTxRequest::toJson() const {
    JsonWriter w;
    w.set("orderId", orderId);
    w.set("txHash", txHash);
    return std::move(w).json();
}

std::ostream& operator<<(std::ostream& os, const SubmitTxRequest& value) {
    printRecord(os, "SubmitTxRequest", value.toJson());
    return os;
}

}  // namespace tess
