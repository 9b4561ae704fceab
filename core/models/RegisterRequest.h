#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tess {

// Body of the registration request. `_ts` is set once, when the request is built: the current
// time in whole milliseconds less a fixed offset fixed at build time. Callers cannot supply it.
class RegisterRequest {
public:
    RegisterRequest(std::string username, std::optional<std::string> email);

    std::string username;
    std::optional<std::string> email;

    std::int64_t ts() const noexcept { return ts_; }

    static RegisterRequest fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const RegisterRequest&) const = default;

private:
    RegisterRequest(std::string username, std::optional<std::string> email, std::int64_t ts);

    std::int64_t ts_;
};

std::ostream& operator<<(std::ostream& os, const RegisterRequest& value);

}  // namespace tess
