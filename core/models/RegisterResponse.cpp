#include "core/models/RegisterResponse.h"

#include "core/foundation/StrictJson.h"
#include "core/models/RecordText.h"

namespace tess {

RegisterResponse RegisterResponse::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return RegisterResponse{r.boolean("success"), r.string("username"), r.string("password"), r.integer("freeCredits")};
}

nlohmann::json RegisterResponse::toJson() const {
    JsonWriter w;
    w.set("success", success);
    w.set("username", username);
    w.set("password", password.str());
    w.set("freeCredits", freeCredits);
    return std::move(w).json();
}

std::ostream& operator<<(std::ostream& os, const RegisterResponse& value) {
    printRecord(os, "RegisterResponse", value.toJson());
    return os;
}

}  // namespace tess
