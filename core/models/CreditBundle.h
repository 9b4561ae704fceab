#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tess {

// A credit bundle sold through the service's own payment operations.
struct CreditBundle {
    std::string id;
    std::int64_t credits = 0;
    std::int64_t fiatAmount = 0;
    std::string label;
    std::optional<std::string> badge;

    // The fixed list: starter, standard, pro. Built once on first use.
    static const std::vector<CreditBundle>& all();

    bool operator==(const CreditBundle&) const = default;
};

std::ostream& operator<<(std::ostream& os, const CreditBundle& value);

}  // namespace tess
