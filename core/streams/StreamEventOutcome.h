#pragma once

#include <variant>

#include "core/models/StreamMessage.h"

namespace tess {

// What one feed event means for the stream: nothing (dropped), a message, or the stream's end.
struct StreamEventDropped {
    bool operator==(const StreamEventDropped&) const = default;
};
struct StreamEventEnded {
    bool isExpired = false;
    bool operator==(const StreamEventEnded&) const = default;
};
using StreamEventOutcome = std::variant<StreamEventDropped, StreamMessage, StreamEventEnded>;

}  // namespace tess
