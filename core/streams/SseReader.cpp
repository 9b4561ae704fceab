#include "core/streams/SseReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <optional>
#include <system_error>
#include <utility>
#include <variant>

#include "core/api/RequestPath.h"
#include "core/api/Transport.h"
#include "core/api/TransportError.h"
#include "core/foundation/HttpDate.h"
#include "core/foundation/JsonValues.h"
#include "core/foundation/NumberText.h"
#include "core/foundation/UnimplementedDependency.h"
#include "core/models/FullToken.h"
#include "core/streams/JoinResponse.h"
#include "core/streams/SseEventAssembler.h"
#include "core/streams/SseLineSplitter.h"
#include "core/streams/StreamEventDispatch.h"

namespace tess {
namespace {

constexpr double kPauseAfterEnd = 0.5;
constexpr double kPauseAfterFailure = 2.0;
// A join that may pass later is tried again after 2 s, then after waits that double up to 30 s;
// a service that asks for a longer wait gets it, up to 60 s.
constexpr double kFirstJoinPause = 2.0;
constexpr double kLongestJoinPause = 30.0;
constexpr double kLongestRetryAfter = 60.0;
// A feed that the service asks to wait is never asked again sooner, nor left longer than this.
constexpr double kLongestFeedRetryAfter = 300.0;

// How one connection of the feed ended.
enum class ConnectionEnd {
    finished,     // the feed ended normally: reconnect after a short pause
    failed,       // transfer error or an error status: reconnect after the longer pause
    gone,         // the service refuses the stream or the access token: no retry can succeed
    streamEnded,  // a "closed" or "expired" event was reported
    stopped,      // the run was cancelled
};

std::string streamPath(const ServiceSession& session, const std::string& fullToken, std::string_view action) {
    return session.origin + "/api/stream/" + pathSegment(fullToken) + "/" + std::string(action);
}

struct JoinRefused {};  // the stream is gone, or the service refuses this token: no retry can succeed
struct JoinFailed {
    std::string message;
    bool retrying = false;                // may pass later: no connection, a time-out, TLS, 408, 429, 5xx
    std::optional<double> retryAfter;     // seconds the service asked to wait
};
using JoinOutcome = std::variant<JoinResponse, JoinRefused, JoinFailed>;

bool refusesStream(long status) { return status == 401 || status == 403 || status == 404 || status == 410; }

bool mayPassLater(TransportError::Kind kind) {
    using Kind = TransportError::Kind;
    return kind == Kind::offline || kind == Kind::connectionLost || kind == Kind::timedOut || kind == Kind::tls ||
           kind == Kind::pinningRefused;
}

bool mayPassLater(long status) { return status == 408 || status == 429 || (status >= 500 && status <= 599); }

// A "Retry-After" in seconds, or as an HTTP date read against `clock`, up to `longest`. A date
// already past asks for no wait; anything else that is not one of the two forms is not read.
std::optional<double> retryAfterSeconds(const std::optional<std::string>& value, double longest,
                                        const Clock& clock) {
    if (!value || value->empty()) return std::nullopt;
    const char* end = value->data() + value->size();
    if (value->front() < '0' || value->front() > '9') {
        const double now = clock.now();
        const auto date = parseHttpDate(*value, now);
        if (!date || !std::isfinite(now) || static_cast<double>(*date) <= now) return std::nullopt;
        return std::min(static_cast<double>(*date) - now, longest);
    }
    std::uint64_t seconds = 0;
    const auto [next, error] = std::from_chars(value->data(), end, seconds, 10);
    if (next != end) return std::nullopt;
    if (error == std::errc::result_out_of_range) return longest;
    if (error != std::errc()) return std::nullopt;
    return std::min(static_cast<double>(seconds), longest);
}

JoinOutcome join(const std::string& fullToken, const ServiceSession& session, const Clock& clock,
                 std::stop_token stop) {
    HttpRequest request;
    try {
        request.method = "POST";
        request.url = streamPath(session, fullToken, "join");
        request.headers = {{"Content-Type", "application/json"}};
        request.body = std::string("{}");
    } catch (const std::exception&) {
        // A token that cannot form a request never will.
        return JoinRefused{};
    }
    HttpReply reply;
    try {
        reply = session.data(std::move(request), stop);
    } catch (const UnimplementedDependency&) {
        throw;
    } catch (const TransportError& error) {
        return JoinFailed{error.what(), mayPassLater(error.kind()), std::nullopt};
    } catch (const std::exception& error) {
        return JoinFailed{error.what(), false, std::nullopt};
    }
    if (reply.status && refusesStream(*reply.status)) return JoinRefused{};
    try {
        return Transport::decode<JoinResponse>(reply);
    } catch (const TessAPIError& error) {
        std::string message = error.userMessage();
        // An error reply with an empty body still says what happened.
        if (message.empty() && reply.status) message = "HTTP " + formatInteger(*reply.status);
        // Any other status, a reply that is not HTTP and one that does not decode stay as they are.
        const bool retrying = reply.status && mayPassLater(*reply.status);
        return JoinFailed{std::move(message), retrying,
                          retrying ? retryAfterSeconds(reply.retryAfter, kLongestRetryAfter, clock) : std::nullopt};
    }
}

// The wait before the join's try after `failures` failed ones in a row.
double joinPause(int failures, std::optional<double> retryAfter) {
    double pause = kFirstJoinPause;
    for (int i = 1; i < failures && pause < kLongestJoinPause; ++i) pause *= 2;
    pause = std::min(pause, kLongestJoinPause);
    return retryAfter ? std::max(pause, *retryAfter) : pause;
}

// Joins, trying again after every failure that may pass later. Nothing when the run ends here:
// stopped, the stream refused (then `ended` was sent) or a failure no retry can mend (reported).
std::optional<JoinResponse> joinStream(const std::string& fullToken, const ServiceSession& session,
                                       const Sleep& sleep, const Clock& clock, const SseReaderEvents& events,
                                       std::stop_token stop) {
    for (int failures = 1;; ++failures) {
        JoinOutcome outcome = join(fullToken, session, clock, stop);
        if (stop.stop_requested()) return std::nullopt;
        if (auto* joined = std::get_if<JoinResponse>(&outcome)) return std::move(*joined);
        if (std::holds_alternative<JoinRefused>(outcome)) {
            events.ended(false);
            return std::nullopt;
        }
        JoinFailed& failed = std::get<JoinFailed>(outcome);
        events.joinFailed(std::move(failed.message), failed.retrying);
        if (!failed.retrying) return std::nullopt;
        if (!sleep.sleep(joinPause(failures, failed.retryAfter), stop)) return std::nullopt;
    }
}

HttpRequest feedRequest(const ServiceSession& session, const std::string& fullToken,
                        const std::string& accessToken, std::int64_t lastEventId) {
    HttpRequest request;
    request.url = streamPath(session, fullToken, "events") + "?at=" + queryValue(accessToken);
    if (lastEventId >= 1) {
        const std::string id = formatInteger(lastEventId);
        request.url += "&since=" + id;
        request.headers = {{"Last-Event-ID", id}};
    }
    return request;
}

// What the feed's connections share across a run.
struct FeedProgress {
    std::int64_t lastEventId = 0;  // the resume point
    bool failing = false;          // the last connection failed and none was accepted since
};

class Connection {
public:
    Connection(const CryptoEngine& crypto, std::string messageKey, const SseReaderEvents& events,
               FeedProgress& progress, const Clock& clock, std::stop_token stop)
        : crypto_(crypto), messageKey_(std::move(messageKey)), events_(events), progress_(progress), clock_(clock),
          stop_(std::move(stop)) {}

    ConnectionEnd read(const ServiceSession& session, HttpRequest request) {
        std::optional<long> status;
        try {
            status = session.streamed(
                std::move(request),
                [this](long s, const std::optional<std::string>& retryAfter) { return onStatus(s, retryAfter); },
                [this](std::string_view piece) { return onData(piece); }, stop_);
        } catch (const UnimplementedDependency&) {
            throw;
        } catch (const std::exception&) {
            // Our own callbacks ending the transfer also arrive here, as a cancelled transfer.
            return verdict(ConnectionEnd::failed);
        }
        return verdict(status ? ConnectionEnd::finished : ConnectionEnd::failed);
    }

    // The wait before the next connection after this one failed.
    double pauseAfterFailure() const {
        const auto asked = retryAfterSeconds(retryAfter_, kLongestFeedRetryAfter, clock_);
        return asked ? std::max(kPauseAfterFailure, *asked) : kPauseAfterFailure;
    }

private:
    ConnectionEnd verdict(ConnectionEnd transfer) const {
        if (streamEnded_) return ConnectionEnd::streamEnded;
        if (stop_.stop_requested()) return ConnectionEnd::stopped;
        if (refused_) return ConnectionEnd::gone;
        if (badStatus_) return ConnectionEnd::failed;
        return transfer;
    }

    bool onStatus(long status, const std::optional<std::string>& retryAfter) {
        if (status >= 100 && status < 400) {
            if (progress_.failing) {
                progress_.failing = false;
                events_.feedRestored();
            }
            return true;
        }
        if (refusesStream(status)) {
            refused_ = true;
            return false;
        }
        badStatus_ = true;  // the body of an error reply is never read as events
        // The two statuses whose wait the service may name: asking sooner only earns another refusal.
        // Read once the transfer is over: the header comes in the middle of it.
        if (status == 429 || status == 503) retryAfter_ = retryAfter;
        return false;
    }

    bool onData(std::string_view piece) {
        // A line beyond the cap drops the event it is part of; reading goes on after it. Its id
        // is not taken either: only a delivered message moves the resume point.
        const auto fed = splitter_.feed(
            piece, [this](auto&& line) { return onLine(std::forward<decltype(line)>(line)); },
            [this] { assembler_.dropEvent(); });
        return fed == SseLineSplitter::Fed::taken;
    }

    // `line` is a std::string_view into the piece or a std::string the splitter held.
    template <class Line>
    bool onLine(Line&& line) {
        // A stop in the middle of an event drops it: nothing more is sent.
        if (stop_.stop_requested()) return false;
        std::optional<SseEvent> event = assembler_.line(std::forward<Line>(line));
        if (!event) return true;
        StreamEventOutcome outcome = dispatchStreamEvent(*event, messageKey_, crypto_);
        if (auto* message = std::get_if<StreamMessage>(&outcome)) {
            events_.message(std::move(*message));
            if (event->id) progress_.lastEventId = *event->id;
            return true;
        }
        if (const auto* end = std::get_if<StreamEventEnded>(&outcome)) {
            streamEnded_ = true;
            events_.ended(end->isExpired);
            return false;
        }
        return true;
    }

    const CryptoEngine& crypto_;
    const std::string messageKey_;
    const SseReaderEvents& events_;
    FeedProgress& progress_;
    const Clock& clock_;
    std::stop_token stop_;
    SseLineSplitter splitter_;
    SseEventAssembler assembler_;
    bool streamEnded_ = false;
    bool refused_ = false;
    bool badStatus_ = false;
    std::optional<std::string> retryAfter_;  // of a 429 or 503
};

}  // namespace

void sseReader(const std::string& fullToken, const CryptoEngine& crypto, const ServiceSession& session,
               const Sleep& sleep, const Clock& clock, const SseReaderEvents& events, std::stop_token stop) {
    const std::optional<JoinResponse> joined = joinStream(fullToken, session, sleep, clock, events, stop);
    if (!joined) return;
    const StreamMode mode = joined->mode ? streamModeFromRawValue(*joined->mode).value_or(StreamMode::broadcast)
                                         : StreamMode::broadcast;
    events.joined(joined->accessToken, mode, joined->displayName);

    const std::string messageKey = secretOfFullToken(fullToken);
    FeedProgress progress;
    while (!stop.stop_requested()) {
        HttpRequest request;
        try {
            request = feedRequest(session, fullToken, joined->accessToken, progress.lastEventId);
        } catch (const std::exception&) {
            // An access token that cannot form a request never will: the stream cannot be read.
            events.ended(false);
            return;
        }
        Connection connection(crypto, messageKey, events, progress, clock, stop);
        switch (connection.read(session, std::move(request))) {
            case ConnectionEnd::streamEnded:
            case ConnectionEnd::stopped:
                return;
            case ConnectionEnd::gone:
                events.ended(false);
                return;
            case ConnectionEnd::finished:
                if (!sleep.sleep(kPauseAfterEnd, stop)) return;
                break;
            case ConnectionEnd::failed:
                if (!progress.failing) {
                    progress.failing = true;
                    events.feedFailed();
                }
                if (!sleep.sleep(connection.pauseAfterFailure(), stop)) return;
                break;
        }
    }
}

}  // namespace tess
