#include "core/streams/JoinResponse.h"

#include <ostream>

#include "core/foundation/StrictJson.h"
#include "core/store/FieldPrinter.h"

namespace tess {

JoinResponse JoinResponse::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return JoinResponse{r.string("accessToken"), r.optString("mode"), r.optInteger("userNum"),
                        r.optString("displayName")};
}

std::ostream& operator<<(std::ostream& os, const JoinResponse& value) {
    // The access token admits to the stream: never printed.
    return FieldPrinter(os, "JoinResponse")
        .field("mode", value.mode)
        .field("userNum", value.userNum)
        .field("displayName", value.displayName)
        .end();
}

}  // namespace tess
