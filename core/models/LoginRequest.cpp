#include "core/models/LoginRequest.h"

#include "core/foundation/StrictJson.h"
#include "core/models/RecordText.h"

namespace tess {

LoginRequest LoginRequest::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    return LoginRequest{r.string("username"), r.string("password")};
}

nlohmann::json LoginRequest::toJson() const {
    JsonWriter w;
    w.set("username", username);
    w.set("password", password);
    return std::move(w).json();
}

std::ostream& operator<<(std::ostream& os, const LoginRequest& value) {
    printRecord(os, "LoginRequest", value.toJson());
    return os;
}

}  // namespace tess
