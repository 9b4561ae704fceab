#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/models/LocalStream.h"
#include "core/store/BindingAction.h"
#include "core/store/Dependencies.h"
#include "core/store/Effect.h"
#include "core/streams/StreamCreateFeature.h"
#include "core/streams/StreamWatchFeature.h"

namespace tess {

// The Streams tab: the streams this device created (read once from the stream history), the
// creation sheet, the stream screen and the share sheet. Turns a created stream into a history
// entry and opens streams from the list, from creation and from links.
struct StreamsTabFeature {
    struct State {
        std::vector<LocalStream> streams;  // newest first
        bool isLoaded = false;
        bool showingCreate = false;
        bool showingWatch = false;
        std::optional<std::string> shareURL;
        StreamCreateFeature::State streamCreate;
        StreamWatchFeature::State watchState{std::string(), std::nullopt};

        bool operator==(const State&) const = default;
    };

    struct StreamsLoaded {
        std::vector<LocalStream> streams;
        bool operator==(const StreamsLoaded&) const = default;
    };
    struct StreamCreate {
        StreamCreateFeature::Action action;
        bool operator==(const StreamCreate&) const = default;
    };
    struct StreamWatch {
        StreamWatchFeature::Action action;
        bool operator==(const StreamWatch&) const = default;
    };
    struct OpenStream {
        LocalStream stream;
        bool operator==(const OpenStream&) const = default;
    };
    struct OpenDeepLink {
        std::string fullToken;
        bool operator==(const OpenDeepLink&) const = default;
    };
    struct DeleteStream {
        std::string tokenId;
        bool operator==(const DeleteStream&) const = default;
    };
    struct OnAppear {
        bool operator==(const OnAppear&) const = default;
    };
    struct CreateTapped {
        bool operator==(const CreateTapped&) const = default;
    };
    struct DismissCreate {
        bool operator==(const DismissCreate&) const = default;
    };
    struct DismissWatch {
        bool operator==(const DismissWatch&) const = default;
    };
    struct DismissShare {
        bool operator==(const DismissShare&) const = default;
    };
    struct ClearAllStreams {
        bool operator==(const ClearAllStreams&) const = default;
    };

    using Binding = BindingAction<State>;
    using Action = std::variant<Binding, StreamsLoaded, StreamCreate, StreamWatch, OpenStream, OpenDeepLink, DeleteStream,
                                OnAppear, CreateTapped, DismissCreate, DismissWatch, DismissShare, ClearAllStreams>;

    static Effect<Action> reduce(State& state, const Action& action, const Dependencies& deps);
};

std::ostream& operator<<(std::ostream& os, const StreamsTabFeature::State& state);
std::ostream& operator<<(std::ostream& os, const StreamsTabFeature::StreamCreate& action);
std::ostream& operator<<(std::ostream& os, const StreamsTabFeature::StreamWatch& action);

}  // namespace tess
