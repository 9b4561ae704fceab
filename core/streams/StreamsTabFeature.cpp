#include "core/streams/StreamsTabFeature.h"

#include <algorithm>
#include <exception>
#include <ostream>
#include <utility>

#include "core/models/FullToken.h"
#include "core/store/Compose.h"
#include "core/store/FieldPrinter.h"
#include "core/store/ValuePrinter.h"
#include "core/streams/StreamHistoryClient.h"

namespace tess {
namespace {

using Feature = StreamsTabFeature;
using State = Feature::State;
using Action = Feature::Action;
using Watch = StreamWatchFeature;
using Create = StreamCreateFeature;

Effect<Action> loadHistory(State& state, const Dependencies& deps) {
    if (state.isLoaded) return Effect<Action>::none();
    state.isLoaded = true;
    return Effect<Action>::run([history = deps.get<StreamHistoryClient>()](Send<Action> send, std::stop_token) {
        std::vector<LocalStream> streams;
        try {
            streams = history.load();
        } catch (const std::exception&) {
            // A history that cannot be read lists nothing.
        }
        send(Feature::StreamsLoaded{std::move(streams)});
    });
}

// Replaces the stream screen's state. The old reader is stopped in the same step, so it never
// feeds the new state; a screen that stays shown joins the new stream.
Effect<Action> replaceWatch(State& state, Watch::State fresh, bool show) {
    const bool wasShowing = state.showingWatch;
    state.watchState = std::move(fresh);
    state.showingWatch = show;
    Effect<Action> stop = Effect<Action>::cancel(Watch::CancelID::sse);
    if (!(wasShowing && show)) return stop;
    return Effect<Action>::merge(stop, Effect<Action>::send(Feature::StreamWatch{Watch::OnAppear{}}));
}

Watch::State watchStateFor(const std::string& fullToken, std::optional<std::string> title) {
    Watch::State watch(fullToken, std::move(title));
    if (!isValidFullToken(fullToken)) {
        watch.isClosed = true;
        watch.errorMessage = std::string(Watch::kInvalidTokenMessage);
    }
    return watch;
}

bool lists(const std::vector<LocalStream>& streams, const std::string& tokenId) {
    return std::any_of(streams.begin(), streams.end(), [&](const LocalStream& s) { return s.tokenId == tokenId; });
}

template <class Case>
const Case* createAction(const Action& action) {
    const auto* wrapped = std::get_if<Feature::StreamCreate>(&action);
    return wrapped ? std::get_if<Case>(&wrapped->action) : nullptr;
}

// The read replaces the list. Only this session's creations can be listed before the first read
// lands; one the file did not hold yet when it was read stays at the head, so it can still be
// opened, and the list keeps to the history's cap as the file does.
void streamsLoaded(State& state, const std::vector<LocalStream>& loaded) {
    std::vector<LocalStream> streams;
    for (const LocalStream& created : state.streams) {
        if (!lists(loaded, created.tokenId)) streams.push_back(created);
    }
    if (streams.empty()) {
        state.streams = loaded;
        return;
    }
    streams.insert(streams.end(), loaded.begin(), loaded.end());
    if (streams.size() > StreamHistoryClient::kMaxEntries) streams.resize(StreamHistoryClient::kMaxEntries);
    state.streams = std::move(streams);
}

// The creation's own effect has saved the entry already, before its reply was sent: a quit
// between the two loses nothing. A history read that landed in between lists it already.
void streamCreated(State& state, const Create::Created& created) {
    if (lists(state.streams, created.entry.tokenId)) return;
    state.streams.insert(state.streams.begin(), created.entry);
}

Effect<Action> createDismissed(State& state) {
    state.showingCreate = false;
    Effect<Action> effect;
    if (const auto& created = state.streamCreate.createdStream) {
        const auto listed = std::find_if(state.streams.begin(), state.streams.end(),
                                         [&](const LocalStream& s) { return s.tokenId == created->tokenId; });
        if (listed != state.streams.end()) effect = replaceWatch(state, watchStateFor(listed->fullToken(), listed->title), true);
    }
    state.streamCreate = Create::State{};
    return effect;
}

template <class Operation>
Effect<Action> writeHistory(Operation operation) {
    return Effect<Action>::run([operation = std::move(operation)](Send<Action>, std::stop_token stop) {
        try {
            operation(std::move(stop));   // a wait for the file's lock ends with the effect
        } catch (const std::exception&) {
            // Ignored: the list on screen already changed, the file follows with the next write.
        }
    });
}

Effect<Action> core(State& state, const Action& action, const Dependencies& deps) {
    if (std::holds_alternative<Feature::OnAppear>(action)) return loadHistory(state, deps);
    if (const auto* loaded = std::get_if<Feature::StreamsLoaded>(&action)) {
        streamsLoaded(state, loaded->streams);
    } else if (std::holds_alternative<Feature::CreateTapped>(action)) {
        state.showingCreate = true;
    } else if (std::holds_alternative<Feature::DismissCreate>(action)) {
        state.showingCreate = false;
        state.streamCreate = Create::State{};
    } else if (std::holds_alternative<Feature::DismissWatch>(action)) {
        return replaceWatch(state, Watch::State(std::string(), std::nullopt), false);
    } else if (std::holds_alternative<Feature::DismissShare>(action)) {
        state.shareURL.reset();
    } else if (const auto* open = std::get_if<Feature::OpenStream>(&action)) {
        return replaceWatch(state, watchStateFor(open->stream.fullToken(), open->stream.title), true);
    } else if (const auto* link = std::get_if<Feature::OpenDeepLink>(&action)) {
        return replaceWatch(state, watchStateFor(link->fullToken, std::nullopt), true);
    } else if (const auto* removed = std::get_if<Feature::DeleteStream>(&action)) {
        std::erase_if(state.streams, [&](const LocalStream& s) { return s.tokenId == removed->tokenId; });
        return writeHistory([history = deps.get<StreamHistoryClient>(), tokenId = removed->tokenId](std::stop_token stop) {
            history.delete_(tokenId, std::move(stop));
        });
    } else if (std::holds_alternative<Feature::ClearAllStreams>(action)) {
        state.streams.clear();
        return writeHistory([history = deps.get<StreamHistoryClient>()](std::stop_token stop) {
            history.deleteAll(std::move(stop));
        });
    } else if (const auto* share = createAction<Create::ShareStream>(action)) {
        state.shareURL = share->stream.shareURL();
    } else if (const auto* response = createAction<Create::CreateResponse>(action)) {
        if (response->result.ok()) streamCreated(state, response->result.value());
    } else if (createAction<Create::Dismiss>(action)) {
        return createDismissed(state);
    }
    return Effect<Action>::none();
}

}  // namespace

Effect<Action> StreamsTabFeature::reduce(State& state, const Action& action, const Dependencies& deps) {
    return Compose(state, action, deps)
        .binding()
        .scope(&State::streamCreate, &StreamCreate::action, Create::reduce)
        .scope(&State::watchState, &StreamWatch::action, Watch::reduce)
        .then(core);
}

std::ostream& operator<<(std::ostream& os, const StreamsTabFeature::State& state) {
    return FieldPrinter(os, "StreamsTabFeature.State")
        .field("streams", state.streams)
        .field("isLoaded", state.isLoaded)
        .field("showingCreate", state.showingCreate)
        .field("showingWatch", state.showingWatch)
        .field("shareURL", state.shareURL)
        .field("streamCreate", state.streamCreate)
        .field("watchState", state.watchState)
        .end();
}

std::ostream& operator<<(std::ostream& os, const StreamsTabFeature::StreamCreate& action) {
    os << "streamCreate(";
    printValue(os, action.action);
    return os << ')';
}

std::ostream& operator<<(std::ostream& os, const StreamsTabFeature::StreamWatch& action) {
    os << "streamWatch(";
    printValue(os, action.action);
    return os << ')';
}

}  // namespace tess
