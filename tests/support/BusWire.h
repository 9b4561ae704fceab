#pragma once

#include <cstdint>
#include <string>

#include "core/platform/bus/BusMessage.h"
#include "core/platform/bus/BusMessageStream.h"

namespace tess::bus_wire {

// A body of one string, as a little-endian call carries it.
inline std::string stringArgument(const std::string& text) {
    std::string body;
    const auto size = static_cast<std::uint32_t>(text.size());
    for (int i = 0; i < 4; ++i) body += static_cast<char>((size >> (8 * i)) & 0xff);
    return body + text + '\0';
}

// The message as the relay reads it off the wire.
inline BusMessageStream::Message wire(const BusMessage& message) {
    BusMessageStream stream;
    stream.take(message.encode());
    return *stream.next();
}

}  // namespace tess::bus_wire
