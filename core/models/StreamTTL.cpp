#include "core/models/StreamTTL.h"

#include <ostream>

namespace tess {

std::optional<StreamTTL> streamTTLFromRawValue(std::int64_t seconds) noexcept {
    for (StreamTTL ttl : allCases<StreamTTL>()) {
        if (rawValue(ttl) == seconds) return ttl;
    }
    return std::nullopt;
}

std::string_view label(StreamTTL ttl) noexcept {
    switch (ttl) {
        case StreamTTL::oneHour: return "1 hour";
        case StreamTTL::sixHours: return "6 hours";
        case StreamTTL::oneDay: return "24 hours";
    }
    return {};
}

std::ostream& operator<<(std::ostream& os, StreamTTL ttl) { return os << "StreamTTL(" << rawValue(ttl) << ")"; }

}  // namespace tess
