#pragma once

#include <cstdint>
#include <string>

#include "core/platform/bus/BusMessage.h"
#include "core/platform/bus/BusMessageStream.h"

namespace tess::bus_wire {

// A body of one string, as a little-endian call carries it.
inline std::string stringArgument(const std::string& text) { return BusMessage::stringsBody({text}); }

// The message as the relay reads it off the wire.
inline BusMessageStream::Message wire(const BusMessage& message) {
    BusMessageStream stream;
    stream.take(message.encode());
    return *stream.next();
}

}  // namespace tess::bus_wire
