#include "core/streams/StreamCreateFeature.h"

#include <ostream>
#include <utility>

#include "core/api/APIClient.h"
#include "core/api/CreateStreamRequest.h"
#include "core/crypto/CryptoEngine.h"
#include "core/foundation/TextRules.h"
#include "core/store/Compose.h"
#include "core/store/FieldPrinter.h"
#include "core/streams/StreamServiceCall.h"

namespace tess {
namespace {

using Feature = StreamCreateFeature;
using State = Feature::State;
using Action = Feature::Action;

Effect<Action> createTapped(State& state, const Dependencies& deps) {
    state.isLoading = true;
    state.errorMessage.reset();
    std::optional<std::string> title = trimWhitespace(state.title);
    if (title->empty()) title.reset();
    return Effect<Action>::run([api = deps.get<APIClient>(), crypto = deps.get<CryptoEngine>(), title = std::move(title),
                                ttl = state.ttl, mode = state.mode](Send<Action> send, std::stop_token stop) {
        send(Feature::CreateResponse{callStreamService<Feature::Created>([&] {
            const TokenPair pair = crypto.generateTokenPair();
            CreateStreamResponse reply = api.createStream(
                CreateStreamRequest{pair.tokenId, title, rawValue(ttl), std::string(rawValue(mode))}, stop);
            return Feature::Created{PendingStream{pair.tokenId, pair.secret}, std::move(reply)};
        })});
    });
}

Effect<Action> core(State& state, const Action& action, const Dependencies& deps) {
    if (std::holds_alternative<Feature::CreateTapped>(action)) return createTapped(state, deps);
    if (const auto* response = std::get_if<Feature::CreateResponse>(&action)) {
        state.isLoading = false;
        if (response->result.ok()) state.createdStream = response->result.value().stream;
        else state.errorMessage = response->result.error().userMessage();
    }
    // ShareStream and Dismiss belong to the parent.
    return Effect<Action>::none();
}

}  // namespace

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
        .end();
}

std::ostream& operator<<(std::ostream& os, const StreamCreateFeature::Created& created) {
    return FieldPrinter(os, "Created").field("stream", created.stream).field("response", created.response).end();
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
