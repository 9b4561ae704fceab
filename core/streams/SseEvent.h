#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tess {

// One event of a stream's feed, assembled from its lines: the last id line (when it held a
// number) and the last data line.
struct SseEvent {
    std::optional<std::int64_t> id;
    std::string data;

    bool operator==(const SseEvent&) const = default;
};

}  // namespace tess
