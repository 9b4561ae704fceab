#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

namespace tess {

// A team, whose members share one credit pool.
struct Team {
    std::int64_t id = 0;
    std::string name;
    std::string slug;

    static Team fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const Team&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Team& value);

}  // namespace tess
