#include "core/models/LoginResponse.h"

#include "core/foundation/StrictJson.h"
#include "core/models/RecordText.h"

namespace tess {

LoginResponse LoginResponse::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return LoginResponse{r.boolean("success"), r.string("username")};
}

nlohmann::json LoginResponse::toJson() const {
    JsonWriter w;
    w.set("success", success);
    w.set("username", username);
    return std::move(w).json();
}

std::ostream& operator<<(std::ostream& os, const LoginResponse& value) {
    printRecord(os, "LoginResponse", value.toJson());
    return os;
}

}  // namespace tess
