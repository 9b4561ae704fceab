#include "core/streams/StreamCreateFeature.h"

#include <exception>
#include <ostream>
#include <stop_token>
#include <utility>

#include "core/api/APIClient.h"
#include "core/api/CreateStreamRequest.h"
#include "core/crypto/CryptoEngine.h"
#include "core/foundation/Clock.h"
#include "core/foundation/TextRules.h"
#include "core/foundation/UtcTime.h"
#include "core/store/Compose.h"
#include "core/store/FieldPrinter.h"
#include "core/store/MustFinish.h"
#include "core/streams/StreamHistoryClient.h"
#include "core/streams/StreamServiceCall.h"

namespace tess {
namespace {

using Feature = StreamCreateFeature;
using State = Feature::State;
using Action = Feature::Action;

struct Form {
    std::optional<std::string> title;  // trimmed; none when empty
    StreamTTL ttl = StreamTTL::oneHour;
    StreamMode mode = StreamMode::broadcast;
};

// Nothing when the effect was cancelled before the request went out: then nothing is sent.
std::optional<Feature::Created> makeStream(const Form& form, const CryptoEngine& crypto, const APIClient& api,
                                           const StreamHistoryClient& history, const Clock& clock,
                                           const std::stop_token& stop) {
    const TokenPair pair = crypto.generateTokenPair();
    // Once the service may hold the stream, the history entry below keeps the only copy of its
    // secret: from here on neither a dismissal nor quitting stops the request or the save.
    const auto finishing = MustFinish::begin(stop);
    if (!finishing) return std::nullopt;
    CreateStreamResponse reply = api.createStream(
        CreateStreamRequest{pair.tokenId, form.title, rawValue(form.ttl), std::string(rawValue(form.mode))},
        finishing->token());
    LocalStream entry{pair.tokenId, pair.secret, form.title, reply.expiresAt,
                      formatIso8601(clock.now()).value_or(std::string())};
    // The stream exists all the same, and the list on screen holds it for this session; the created
    // face says it was not kept, as its link there is then the only lasting copy of the secret.
    std::optional<std::string> historyError;
    try {
        history.save(entry, finishing->quitToken());
    } catch (const std::exception& error) {
        historyError = Feature::historyFailureMessage(error.what());
    }
    return Feature::Created{PendingStream{pair.tokenId, pair.secret}, std::move(reply), std::move(entry),
                            std::move(historyError)};
}

Effect<Action> createTapped(State& state, const Dependencies& deps) {
    state.isLoading = true;
    state.errorMessage.reset();
    Form form{trimWhitespace(state.title), state.ttl, state.mode};
    if (form.title->empty()) form.title.reset();
    return Effect<Action>::run([api = deps.get<APIClient>(), crypto = deps.get<CryptoEngine>(),
                                history = deps.get<StreamHistoryClient>(), clock = deps.get<Clock>(),
                                form = std::move(form)](Send<Action> send, std::stop_token stop) {
        auto outcome = callStreamService<std::optional<Feature::Created>>(
            [&] { return makeStream(form, crypto, api, history, clock, stop); });
        if (!outcome.ok()) {
            send(Feature::CreateResponse{Result<Feature::Created, TessAPIError>::failure(outcome.error())});
        } else if (outcome.value()) {
            send(Feature::CreateResponse{Result<Feature::Created, TessAPIError>::success(*outcome.value())});
        }
    });
}

Effect<Action> core(State& state, const Action& action, const Dependencies& deps) {
    if (std::holds_alternative<Feature::CreateTapped>(action)) return createTapped(state, deps);
    if (const auto* response = std::get_if<Feature::CreateResponse>(&action)) {
        state.isLoading = false;
        if (response->result.ok()) {
            state.createdStream = response->result.value().stream;
            state.historyError = response->result.value().historyError;
        } else {
            state.errorMessage = response->result.error().userMessage();
        }
    }
    // ShareStream and Dismiss belong to the parent.
    return Effect<Action>::none();
}

}  // namespace

std::string StreamCreateFeature::historyFailureMessage(const std::string& reason) {
    return "This stream could not be kept in the stream history (" + reason +
           "). Copy or share its link now: this device keeps no other copy of it.";
}

Effect<Action> StreamCreateFeature::reduce(State& state, const Action& action, const Dependencies& deps) {
    return Compose(state, action, deps).binding().then(core);
}

std::ostream& operator<<(std::ostream& os, const StreamCreateFeature::State& state) {
    return FieldPrinter(os, "StreamCreateFeature.State")
        .field("title", state.title)
        .field("ttl", state.ttl)
        .field("mode", state.mode)
        .field("isLoading", state.isLoading)
        .field("errorMessage", state.errorMessage)
        .field("createdStream", state.createdStream)
        .field("historyError", state.historyError)
        .end();
}

std::ostream& operator<<(std::ostream& os, const StreamCreateFeature::Created& created) {
    return FieldPrinter(os, "Created")
        .field("stream", created.stream)
        .field("response", created.response)
        .field("entry", created.entry)
        .field("historyError", created.historyError)
        .end();
}

std::ostream& operator<<(std::ostream& os, const StreamCreateFeature::CreateResponse& action) {
    os << "createResponse(";
    if (action.result.ok()) os << action.result.value();
    else os << action.result.error();
    return os << ')';
}

std::ostream& operator<<(std::ostream& os, const StreamCreateFeature::ShareStream& action) {
    return os << "shareStream(" << action.stream << ')';
}

}  // namespace tess
