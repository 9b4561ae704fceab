#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/api/APIClient.h"
#include "core/crypto/CryptoEngine.h"
#include "core/foundation/Clock.h"
#include "core/notes/NoteComposeFeature.h"
#include "core/notes/NoteHistoryClient.h"
#include "core/platform/HapticsRecorder.h"
#include "core/platform/PlatformServices.h"
#include "core/store/ManualExecutor.h"
#include "core/store/Store.h"
#include "tests/ui_notes/PlatformFakes.h"
#include "tests/ui_notes/ScreenPump.h"
#include "ui/notes/NoteComposeView.h"

namespace tess::testing {

// A compose screen over a real store whose effects are delivered when the test pumps them,
// with recording platform layers. Every action the store reduces is kept in `actions`.
struct ComposeScreen {
    using Feature = NoteComposeFeature;
    using State = Feature::State;
    using Action = Feature::Action;

    explicit ComposeScreen(State initial = State{}, Dependencies deps = defaultDependencies())
        : store(std::move(initial),
                [this](State& state, const Action& action, const Dependencies& d) {
                    actions.push_back(action);
                    return Feature::reduce(state, action, d);
                },
                std::move(deps), executor) {
        services.pasteboard = pasteboard;
        services.haptics = haptics;
        services.urlOpener = urlOpener;
        services.share = share;
        view = std::make_unique<NoteComposeView>(ScopedStore(store), services);
        view->resize(390, 844);
    }

    ~ComposeScreen() { view.reset(); }

    // The test values, with a service that accepts every note.
    static Dependencies defaultDependencies() {
        Dependencies deps = Dependencies::test();
        APIClient api = APIClient::unimplementedValue();
        api.createNote = [](const CreateNoteRequest&, std::stop_token) {
            return CreateNoteResponse{true, "2026-03-01 00:00:00", "https://tessarin.net"};
        };
        api.selfSend = [](const std::string&, const std::optional<std::string>&, std::stop_token) {};
        deps.set(api);
        deps.set(Clock{[] { return 1765500000.0; }});
        return deps;
    }

    // Delivers effect results until `done` holds (or nothing arrives for a while).
    template <class Predicate>
    bool pumpUntil(Predicate done) {
        while (!done()) {
            if (!executor->waitAndRunOne(std::chrono::seconds(10))) return false;
        }
        return true;
    }

    // A picture of the screen as it is, and one in the dark look.
    void png(const std::string& name) { saveLightAndDarkPngs(*view, name, name + "_dark"); }

    std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
    std::vector<Action> actions;
    Store<State, Action> store;
    std::shared_ptr<RecordingPasteboard> pasteboard = std::make_shared<RecordingPasteboard>();
    std::shared_ptr<HapticsRecorder> haptics = std::make_shared<HapticsRecorder>();
    std::shared_ptr<RecordingUrlOpener> urlOpener = std::make_shared<RecordingUrlOpener>();
    std::shared_ptr<RecordingShareService> share = std::make_shared<RecordingShareService>();
    PlatformServices services;
    std::unique_ptr<NoteComposeView> view;
};

}  // namespace tess::testing
