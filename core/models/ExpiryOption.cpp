#include "core/models/ExpiryOption.h"

#include <ostream>

namespace tess {

std::optional<ExpiryOption> expiryOptionFromRawValue(std::int64_t hours) noexcept {
    for (ExpiryOption option : allCases<ExpiryOption>()) {
        if (rawValue(option) == hours) return option;
    }
    return std::nullopt;
}

std::string_view label(ExpiryOption option) noexcept {
    switch (option) {
        case ExpiryOption::oneHour: return "1 hour";
        case ExpiryOption::sixHours: return "6 hours";
        case ExpiryOption::oneDay: return "24 hours";
        case ExpiryOption::threeDays: return "3 days";
        case ExpiryOption::oneWeek: return "1 week";
        case ExpiryOption::oneMonth: return "30 days";
    }
    return {};
}

std::ostream& operator<<(std::ostream& os, ExpiryOption option) {
    return os << "ExpiryOption(" << rawValue(option) << ")";
}

}  // namespace tess
