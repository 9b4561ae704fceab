#include "core/streams/SSERawMessage.h"

#include <ostream>

#include "core/foundation/StrictJson.h"
#include "core/store/FieldPrinter.h"

namespace tess {

SSERawMessage SSERawMessage::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return SSERawMessage{r.optString("enc"), r.optString("iv"), r.optInteger("seq"), r.optString("type"),
                         r.optString("sender")};
}

std::ostream& operator<<(std::ostream& os, const SSERawMessage& value) {
    return FieldPrinter(os, "SSERawMessage")
        .field("enc", value.enc)
        .field("iv", value.iv)
        .field("seq", value.seq)
        .field("type", value.type)
        .field("sender", value.sender)
        .end();
}

}  // namespace tess
