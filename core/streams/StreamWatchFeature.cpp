#include "core/streams/StreamWatchFeature.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include "core/api/APIClient.h"
#include "core/api/ServiceSession.h"
#include "core/api/WriteMessageRequest.h"
#include "core/crypto/CryptoEngine.h"
#include "core/foundation/Clock.h"
#include "core/foundation/Sleep.h"
#include "core/foundation/TextRules.h"
#include "core/models/FullToken.h"
#include "core/store/Compose.h"
#include "core/store/FieldPrinter.h"
#include "core/streams/SseReader.h"
#include "core/streams/StreamServiceCall.h"

namespace tess {
namespace {

using Feature = StreamWatchFeature;
using State = Feature::State;
using Action = Feature::Action;
using Outcome = Result<std::monostate, TessAPIError>;

// Where a message with `seq` goes: after every message with a lower or equal seq. Messages nearly
// always arrive in order, so the search widens from the end and costs nothing for the usual case.
std::vector<StreamMessage>::const_iterator insertionPoint(const std::vector<StreamMessage>& messages,
                                                          std::int64_t seq) {
    const auto bySeq = [](std::int64_t value, const StreamMessage& m) { return value < m.seq; };
    std::size_t high = messages.size();
    std::size_t step = 1;
    while (high > 0 && messages[high - 1].seq > seq) {
        const std::size_t low = high > step ? high - step : 0;
        if (messages[low].seq <= seq) {
            return std::upper_bound(messages.begin() + static_cast<std::ptrdiff_t>(low) + 1,
                                    messages.begin() + static_cast<std::ptrdiff_t>(high), seq, bySeq);
        }
        high = low;
        step *= 2;
    }
    return messages.begin() + static_cast<std::ptrdiff_t>(high);
}

Effect<Action> startReader(State& state, const Dependencies& deps) {
    if (!isValidFullToken(state.fullToken)) {
        // No request is ever built from a token that is not one.
        state.errorMessage = std::string(Feature::kInvalidTokenMessage);
        state.isClosed = true;
        state.isConnected = false;
        return Effect<Action>::cancel(Feature::CancelID::sse);
    }
    return Effect<Action>::run([token = state.fullToken, crypto = deps.get<CryptoEngine>(),
                                session = deps.get<ServiceSession>(),
                                sleep = deps.get<Sleep>(),
                                clock = deps.get<Clock>()](Send<Action> send, std::stop_token stop) {
               const SseReaderEvents events{
                   [send](std::string accessToken, StreamMode mode, std::optional<std::string> displayName) {
                       send(Feature::SseJoined{std::move(accessToken), mode, std::move(displayName)});
                   },
                   [send](StreamMessage message) { send(Feature::SseMessageReceived{std::move(message)}); },
                   [send](bool isExpired) { send(Feature::SseEnded{isExpired}); },
                   [send](std::string message, bool retrying) {
                       send(Feature::SseJoinFailed{std::move(message), retrying});
                   },
                   [send] { send(Feature::SseFeedFailed{}); },
                   [send] { send(Feature::SseFeedRestored{}); },
               };
               sseReader(token, crypto, session, sleep, clock, events, stop);
           })
        .cancellable(Feature::CancelID::sse, true);
}

Effect<Action> sendTapped(State& state, const Dependencies& deps) {
    std::string text = trimWhitespaceAndNewlines(state.composeText);
    if (text.empty() || state.isSending) return Effect<Action>::none();
    if (!isValidFullToken(state.fullToken)) {
        state.errorMessage = std::string(Feature::kInvalidTokenMessage);
        return Effect<Action>::none();
    }
    state.isSending = true;
    state.composeText.clear();
    return Effect<Action>::run([api = deps.get<APIClient>(), crypto = deps.get<CryptoEngine>(), text = std::move(text),
                                token = state.fullToken,
                                accessToken = state.accessToken](Send<Action> send, std::stop_token stop) {
        send(Feature::SendResponse{token, callStreamService<std::monostate>([&] {
            const EncryptedPayload payload = crypto.encryptNote(text, secretOfFullToken(token), std::nullopt);
            api.writeMessage(token, WriteMessageRequest{payload.encryptedContent, payload.iv}, accessToken, stop);
            return std::monostate{};
        })});
    });
}

Effect<Action> closeTapped(State& state, const Dependencies& deps) {
    if (!isValidFullToken(state.fullToken)) {
        state.errorMessage = std::string(Feature::kInvalidTokenMessage);
        return Effect<Action>::none();
    }
    return Effect<Action>::run([api = deps.get<APIClient>(), token = state.fullToken](Send<Action> send,
                                                                                     std::stop_token stop) {
        send(Feature::CloseResponse{token, callStreamService<std::monostate>([&] {
            api.closeStream(token, stop);
            return std::monostate{};
        })});
    });
}

void ended(State& state) {
    state.isClosed = true;
    state.isConnected = false;
}

Effect<Action> core(State& state, const Action& action, const Dependencies& deps) {
    if (std::holds_alternative<Feature::OnAppear>(action)) {
        state.isJoinAbandoned = false;
        return startReader(state, deps);
    }
    if (std::holds_alternative<Feature::OnDisappear>(action)) return Effect<Action>::cancel(Feature::CancelID::sse);
    if (std::holds_alternative<Feature::SendTapped>(action)) return sendTapped(state, deps);
    if (std::holds_alternative<Feature::CloseTapped>(action)) return closeTapped(state, deps);
    if (const auto* joined = std::get_if<Feature::SseJoined>(&action)) {
        state.isConnected = true;
        // What an earlier try of the join left is over.
        state.errorMessage.reset();
        state.accessToken = joined->accessToken;
        state.mode = joined->mode;
        state.displayName = joined->displayName;
        state.canWrite = true;
    } else if (const auto* received = std::get_if<Feature::SseMessageReceived>(&action)) {
        state.insertMessage(received->message);
    } else if (std::holds_alternative<Feature::SseEnded>(action)) {
        ended(state);
        return Effect<Action>::cancel(Feature::CancelID::sse);
    } else if (const auto* failed = std::get_if<Feature::SseJoinFailed>(&action)) {
        // The stream is not known to be gone: the error shows, and either the reader joins again
        // or the joining ends until the stream is opened again.
        state.isConnected = false;
        state.errorMessage = failed->message;
        if (!failed->retrying) state.isJoinAbandoned = true;
    } else if (std::holds_alternative<Feature::SseFeedFailed>(action)) {
        // Nothing arrives until the reader connects again: the screen says so rather than "Live".
        state.isConnected = false;
    } else if (std::holds_alternative<Feature::SseFeedRestored>(action)) {
        state.isConnected = true;
    } else if (const auto* sent = std::get_if<Feature::SendResponse>(&action)) {
        if (sent->fullToken != state.fullToken) return Effect<Action>::none();
        state.isSending = false;
        if (!sent->result.ok()) state.errorMessage = sent->result.error().userMessage();
    } else if (const auto* closed = std::get_if<Feature::CloseResponse>(&action)) {
        if (closed->fullToken != state.fullToken) return Effect<Action>::none();
        if (!closed->result.ok()) {
            state.errorMessage = closed->result.error().userMessage();
            return Effect<Action>::none();
        }
        ended(state);
        return Effect<Action>::cancel(Feature::CancelID::sse);
    }
    return Effect<Action>::none();
}

// The full token holds the stream's secret: only its id half is printed.
template <class T>
std::ostream& printOutcome(std::ostream& os, std::string_view name, const std::string& fullToken,
                           const Result<T, TessAPIError>& result) {
    os << name << '(' << fullToken.substr(0, 32) << ", ";
    if (result.ok()) os << "success";
    else os << result.error();
    return os << ')';
}

}  // namespace

bool StreamWatchFeature::State::insertMessage(StreamMessage message) {
    if (!messageIds.insert(message.id)) return false;
    const auto at = insertionPoint(*messages, message.seq);
    const auto offset = at - messages->begin();
    std::vector<StreamMessage>& list = messages.mutate();
    list.insert(list.begin() + offset, std::move(message));
    return true;
}

Effect<Action> StreamWatchFeature::reduce(State& state, const Action& action, const Dependencies& deps) {
    return Compose(state, action, deps).binding().then(core);
}

std::ostream& operator<<(std::ostream& os, const StreamWatchFeature::State& state) {
    // The full token holds the stream's secret: only its id half is printed.
    return FieldPrinter(os, "StreamWatchFeature.State")
        .field("tokenId", state.fullToken.substr(0, 32))
        .field("title", state.title)
        .field("messages", state.messages)
        .field("isConnected", state.isConnected)
        .field("isClosed", state.isClosed)
        .field("isJoinAbandoned", state.isJoinAbandoned)
        .field("errorMessage", state.errorMessage)
        .field("composeText", state.composeText)
        .field("isSending", state.isSending)
        .field("mode", state.mode)
        .field("accessToken", state.accessToken ? "(set)" : "(none)")
        .field("displayName", state.displayName)
        .field("canWrite", state.canWrite)
        .end();
}

std::ostream& operator<<(std::ostream& os, const StreamWatchFeature::SseJoined& action) {
    return FieldPrinter(os, "sseJoined").field("mode", action.mode).field("displayName", action.displayName).end();
}

std::ostream& operator<<(std::ostream& os, const StreamWatchFeature::SseMessageReceived& action) {
    return os << "sseMessageReceived(" << action.message << ')';
}

std::ostream& operator<<(std::ostream& os, const StreamWatchFeature::SseEnded& action) {
    return os << "sseEnded(isExpired: " << (action.isExpired ? "true" : "false") << ')';
}

std::ostream& operator<<(std::ostream& os, const StreamWatchFeature::SseJoinFailed& action) {
    return os << "sseJoinFailed(" << action.message << (action.retrying ? ", retrying" : ", ended") << ')';
}

std::ostream& operator<<(std::ostream& os, const StreamWatchFeature::SendResponse& action) {
    return printOutcome(os, "sendResponse", action.fullToken, action.result);
}

std::ostream& operator<<(std::ostream& os, const StreamWatchFeature::CloseResponse& action) {
    return printOutcome(os, "closeResponse", action.fullToken, action.result);
}

}  // namespace tess
