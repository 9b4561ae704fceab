#include "core/vault/CreditCostRow.h"

namespace tess {

const std::vector<CreditCostRow>& creditCostRows() {
    static const std::vector<CreditCostRow> rows = {
        {"\u2264 10 MB", "2 credits"},   {"\u2264 50 MB", "5 credits"}, {"\u2264 250 MB", "15 credits"},
        {"\u2264 1 GB", "30 credits"},   {"> 1 GB", "Subscribers only"},
    };
    return rows;
}

}  // namespace tess
