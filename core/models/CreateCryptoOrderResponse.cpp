#include "core/models/CreateCryptoOrderResponse.h"

#include "core/foundation/StrictJson.h"
#include "core/models/RecordText.h"

namespace tess {

CreateCryptoOrderResponse CreateCryptoOrderResponse::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return CreateCryptoOrderResponse{
        r.string("orderId"), r.string("toAddress"), r.string("chain"),   r.string("token"),
        r.number("amountUsd"), r.string("amount"),  r.integer("credits"), r.string("expiresAt"),
    };
}

nlohmann::json CreateCryptoOrderResponse::toJson() const {
    JsonWriter w;
    w.set("orderId", orderId);
    w.set("toAddress", toAddress);
    w.set("chain", chain);
    w.set("token", token);
    w.set("amountUsd", amountUsd);
    w.set("amount", amount);
    w.set("credits", credits);
    w.set("expiresAt", expiresAt);
    return std::move(w).json();
}

std::ostream& operator<<(std::ostream& os, const CreateCryptoOrderResponse& value) {
    printRecord(os, "CreateCryptoOrderResponse", value.toJson());
    return os;
}

}  // namespace tess
