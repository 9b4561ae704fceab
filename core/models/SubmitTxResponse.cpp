#include "core/models/SubmitTxResponse.h"

#include "core/foundation/StrictJson.h"
#include "core/models/RecordText.h"

namespace tess {

SubmitTxResponse SubmitTxResponse::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return SubmitTxResponse{r.boolean("ok"), r.optInteger("credits"), r.optInteger("creditsAdded"),
                            r.optBoolean("alreadyConfirmed")};
}

nlohmann::json SubmitTxResponse::toJson() const {
    JsonWriter w;
    w.set("ok", ok);
    w.setOptional("credits", credits);
    w.setOptional("creditsAdded", creditsAdded);
    w.setOptional("alreadyConfirmed", alreadyConfirmed);
    return std::move(w).json();
}

std::ostream& operator<<(std::ostream& os, const SubmitTxResponse& value) {
    printRecord(os, "SubmitTxResponse", value.toJson());
    return os;
}

}  // namespace tess
