#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <variant>

#include "core/api/CreateStreamResponse.h"
#include "core/foundation/Result.h"
#include "core/models/LocalStream.h"
#include "core/models/PendingStream.h"
#include "core/models/StreamMode.h"
#include "core/models/StreamTTL.h"
#include "core/models/TessAPIError.h"
#include "core/store/BindingAction.h"
#include "core/store/Dependencies.h"
#include "core/store/Effect.h"

namespace tess {

// The form of a new stream: creates it on the service under a token pair made on this device
// (only the token id leaves it), records it in the stream history and then holds that pair.
// Reports sharing and dismissal upward.
struct StreamCreateFeature {
    struct State {
        std::string title;  // as typed
        StreamTTL ttl = StreamTTL::oneHour;
        StreamMode mode = StreamMode::broadcast;
        bool isLoading = false;
        std::optional<std::string> errorMessage;
        std::optional<PendingStream> createdStream;
        std::optional<std::string> historyError;  // the created stream could not be kept in the history

        bool operator==(const State&) const = default;
    };

    // A successful creation: the new stream's token pair, the service's reply, unchanged, and the
    // history entry already saved for it.
    struct Created {
        PendingStream stream;
        CreateStreamResponse response;
        LocalStream entry;
        std::optional<std::string> historyError = {};  // what to tell when the save failed
        bool operator==(const Created&) const = default;
    };

    struct CreateResponse {
        Result<Created, TessAPIError> result;
        bool operator==(const CreateResponse&) const = default;
    };
    struct ShareStream {
        PendingStream stream;
        bool operator==(const ShareStream&) const = default;
    };
    struct CreateTapped {
        bool operator==(const CreateTapped&) const = default;
    };
    struct Dismiss {
        bool operator==(const Dismiss&) const = default;
    };

    using Binding = BindingAction<State>;
    using Action = std::variant<Binding, CreateResponse, ShareStream, CreateTapped, Dismiss>;

    // Said on the created face when the stream could not be kept in the history, with the reason.
    static std::string historyFailureMessage(const std::string& reason);

    static Effect<Action> reduce(State& state, const Action& action, const Dependencies& deps);
};

std::ostream& operator<<(std::ostream& os, const StreamCreateFeature::State& state);
std::ostream& operator<<(std::ostream& os, const StreamCreateFeature::Created& created);
std::ostream& operator<<(std::ostream& os, const StreamCreateFeature::CreateResponse& action);
std::ostream& operator<<(std::ostream& os, const StreamCreateFeature::ShareStream& action);

}  // namespace tess
