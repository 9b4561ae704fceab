#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "core/api/ServiceSession.h"
#include "core/crypto/CryptoEngine.h"
#include "core/foundation/Clock.h"
#include "core/foundation/Sleep.h"
#include "core/models/StreamMessage.h"
#include "core/models/StreamMode.h"

namespace tess {

// Where one run of the reader reports.
struct SseReaderEvents {
    std::function<void(std::string accessToken, StreamMode mode, std::optional<std::string> displayName)> joined;
    std::function<void(StreamMessage message)> message;
    std::function<void(bool isExpired)> ended;
    // The join could not be made. `retrying`: it may pass later (no connection, a time-out, TLS,
    // 408, 429, 5xx) and is tried again after a pause; otherwise the run ends here.
    std::function<void(std::string message, bool retrying)> joinFailed;
    // After the join: a connection of the feed failed (once, until one is made again)...
    std::function<void()> feedFailed;
    // ...and a later connection was accepted.
    std::function<void()> feedRestored;
};

// One run of a stream's event feed reader: joins the stream, then reads its feed, decrypts every
// message and reconnects after the feed ends (0.5 s) or fails (2 s), resuming after the last
// delivered event id. A feed refused with 429 or 503 and a "Retry-After" (seconds, or an HTTP date
// read against `clock`) is asked again after that wait instead, when it is longer, up to 5 minutes.
// - A join that fails in a way that may pass later is reported through `joinFailed` and tried
//   again after 2 s, then after waits that double up to 30 s, or after the reply's "Retry-After"
//   (seconds or a date, up to 60 s) when that is longer. Any other failed join (another 4xx, a reply that is
//   not HTTP or does not decode) is reported through `joinFailed` and ends the run.
// - An event with a line longer than SseLineSplitter::kMaxLineLength is skipped as it arrives and
//   dropped whole, and reading goes on on the same connection.
// Ends after `ended` (a join or a feed that the service answers with 401, 403, 404 or 410, or a
// "closed" or "expired" event), after a failed join that is not retried, or as soon as `stop` is
// triggered, then sending nothing more.
// Blocks the calling thread; run it as an effect.
void sseReader(const std::string& fullToken, const CryptoEngine& crypto, const ServiceSession& session,
               const Sleep& sleep, const Clock& clock, const SseReaderEvents& events, std::stop_token stop);

}  // namespace tess
