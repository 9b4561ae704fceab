#pragma once

#include <string_view>

#include "core/crypto/CryptoEngine.h"
#include "core/streams/SseEvent.h"
#include "core/streams/StreamEventOutcome.h"

namespace tess {

// Reads one event's data as a feed message and decrypts it under `messageKey` (the last 32
// characters of the stream's full token). "closed" and "expired" end the stream; data that does
// not decode, another type, a missing field or a text that does not decrypt drop the event.
StreamEventOutcome dispatchStreamEvent(const SseEvent& event, std::string_view messageKey,
                                       const CryptoEngine& crypto);

}  // namespace tess
