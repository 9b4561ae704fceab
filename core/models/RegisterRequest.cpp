#include "core/models/RegisterRequest.h"

#include "core/BuildConfig.h"
#include "core/foundation/StrictJson.h"
#include "core/models/ExpiryRules.h"
#include "core/models/RecordText.h"

#include <utility>

namespace tess {
namespace {

static_assert(build::kRegistrationTimeOffsetMs > 0, "the registration time offset must be positive");

std::int64_t registrationTimestamp() {
    const auto millis = static_cast<std::int64_t>(currentUnixTime() * 1000.0);  // truncates toward zero
    return millis - build::kRegistrationTimeOffsetMs;
}

}  // namespace

RegisterRequest::RegisterRequest(std::string username, std::optional<std::string> email)
    : RegisterRequest(std::move(username), std::move(email), registrationTimestamp()) {}

RegisterRequest::RegisterRequest(std::string username, std::optional<std::string> email, std::int64_t ts)
    : username(std::move(username)), email(std::move(email)), ts_(ts) {}

RegisterRequest RegisterRequest::fromJson(const nlohmann::json& json) {
    const JsonReader r(json);
    auto username = r.string("username");
    auto email = r.optString("email");
    const auto ts = r.integer("_ts");
    return RegisterRequest(std::move(username), std::move(email), ts);
}

nlohmann::json RegisterRequest::toJson() const {
    JsonWriter w;
    w.set("username", username);
    w.setOptional("email", email);
    w.set("_ts", ts_);
    return std::move(w).json();
}

std::ostream& operator<<(std::ostream& os, const RegisterRequest& value) {
    printRecord(os, "RegisterRequest", value.toJson());
    return os;
}

}  // namespace tess
