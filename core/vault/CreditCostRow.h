#pragma once
#include <string_view>
#include <vector>

namespace tess {

// One line of the table of upload prices shown to users without a subscription. Text only: what
// an upload really costs is decided by the service.
struct CreditCostRow {
    std::string_view sizeLabel;  // also the row's identity
    std::string_view costLabel;

    // Cost labels that are not a price ("Subscribers only") are drawn dim.
    bool isDim() const { return costLabel.find("only") != std::string_view::npos; }
    bool operator==(const CreditCostRow&) const = default;
};

// The five rows, in the order shown.
const std::vector<CreditCostRow>& creditCostRows();

}  // namespace tess
