#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace tess {

// One decrypted message of a stream.
struct StreamMessage {
    std::int64_t id = 0;   // the event's id, or its sequence number when the event had none
    std::int64_t seq = 0;  // messages are shown in ascending seq
    std::string content;
    std::optional<std::string> sender;

    bool operator==(const StreamMessage&) const = default;
};

std::ostream& operator<<(std::ostream& os, const StreamMessage& value);

}  // namespace tess
