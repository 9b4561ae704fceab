#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "core/api/ServiceSession.h"
#include "core/crypto/CryptoEngine.h"
#include "core/foundation/Sleep.h"
#include "core/models/StreamMessage.h"
#include "core/models/StreamMode.h"

namespace tess {

// Where one run of the reader reports.
struct SseReaderEvents {
    std::function<void(std::string accessToken, StreamMode mode, std::optional<std::string> displayName)> joined;
    std::function<void(StreamMessage message)> message;
    std::function<void(bool isExpired)> ended;
    // The join could not be made this time; it is tried again after a pause.
    std::function<void(std::string message)> joinFailed;
};

// One run of a stream's event feed reader: joins the stream (a join that fails for any reason but
// the service refusing the stream is reported through `joinFailed` and tried again after 2 s), then
// reads its feed, decrypts every message and reconnects after the feed ends (0.5 s) or fails (2 s),
// resuming after the last delivered event id. An event with a line longer than
// SseLineSplitter::kMaxLineLength is skipped as it arrives and dropped whole, and reading goes on
// on the same connection. Ends after `ended` (a join or a feed that the service answers with 401,
// 403, 404 or 410, or a "closed" or "expired" event) or as soon as `stop` is triggered, then
// sending nothing more.
// Blocks the calling thread; run it as an effect.
void sseReader(const std::string& fullToken, const CryptoEngine& crypto, const ServiceSession& session,
               const Sleep& sleep, const SseReaderEvents& events, std::stop_token stop);

}  // namespace tess
