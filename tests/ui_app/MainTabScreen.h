#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/api/APIClient.h"
#include "core/app/MainTabFeature.h"
#include "core/foundation/Clock.h"
#include "core/notes/NoteHistoryClient.h"
#include "core/platform/Calendar.h"
#include "core/platform/HapticsRecorder.h"
#include "core/platform/UserDefaults.h"
#include "core/store/Store.h"
#include "core/streams/StreamHistoryClient.h"
#include "tests/ui_app/RecordingReducer.h"
#include "tests/ui_notes/PlatformFakes.h"
#include "tests/ui_notes/QtTestApp.h"
#include "tests/ui_notes/ScreenPump.h"
#include "ui/app/MainTabView.h"
#include "ui/platform/QtMainThreadExecutor.h"

namespace tess::testing {

// The signed-in screen over a real main tab store whose effects deliver through the event loop,
// with a fake service and recording platform layers. Every action the store reduces is kept.
struct MainTabScreen {
    using Feature = MainTabFeature;
    using State = Feature::State;
    using Action = Feature::Action;

    // The note tokens the service was asked about, from whichever thread asked.
    struct MetaCalls {
        std::mutex mutex;
        std::vector<std::string> tokens;
        std::vector<std::string> taken() {
            std::lock_guard lock(mutex);
            return tokens;
        }
    };

    explicit MainTabScreen(State initial = State("ada")) {
        qtApp();
        // The account reply may land before or after a test's first step, so it names the team the
        // state starts with: which one comes first never changes the title a test reads.
        context.dependencies = dependencies(metaCalls, initial.settings.teamName.value_or("Ops"));
        context.executor = executor;
        context.services.pasteboard = pasteboard;
        context.services.haptics = std::make_shared<HapticsRecorder>();
        context.services.urlOpener = urlOpener;
        context.services.share = share;
        store = std::make_unique<Store<State, Action>>(std::move(initial), recordingReducer<Feature>(actions, held), context.dependencies,
                                                       executor);
        view = std::make_unique<MainTabView>(MainTabView::FeatureStore(*store), context);
        view->resize(390, 844);
        showScreen(*view);
    }

    // A main tab state whose settings know the fake account's team, so that "View Team" opens team
    // management.
    static State withTeam() {
        State state("ada");
        state.settings.teamId = 7;
        state.settings.teamName = "Ops";
        state.settings.teamRole = TeamRole::owner;
        return state;
    }

    // An account of 12 purchased and 3 free credits in team 7 `teamName` as its owner (a reply
    // arriving at any time leaves the settings' team as the state put it), an empty inbox, vault and
    // team member list, notes whose metadata say one view of five is gone, and empty local histories.
    static Dependencies dependencies(std::shared_ptr<MetaCalls> calls, std::string teamName) {
        Dependencies deps = Dependencies::test();
        APIClient api = APIClient::unimplementedValue();
        api.account = [teamName](std::stop_token) {
            AccountResponse account;
            account.credits = 12;
            account.freeCredits = 3;
            account.team = AccountTeamInfo{7, teamName, TeamRole::owner};
            return account;
        };
        api.selfInbox = [](std::stop_token) { return std::vector<SelfInboxItem>{}; };
        api.vaultItems = [](std::stop_token) { return std::vector<VaultItem>{}; };
        api.teamMembers = [](std::int64_t, std::stop_token) { return TeamMembersResponse{}; };
        api.getNoteMeta = [calls](const std::string& token, std::stop_token) {
            {
                std::lock_guard lock(calls->mutex);
                calls->tokens.push_back(token);
            }
            return NoteMetaResponse{std::string("Shared"), 5, 1, false};
        };
        deps.set(api);
        NoteHistoryClient history = NoteHistoryClient::testValue();
        history.load = [] { return std::vector<LocalNote>{}; };
        history.notices = [] { return NoteHistoryClient::Notices{}; };
        deps.set(history);
        StreamHistoryClient streams = StreamHistoryClient::testValue();
        streams.load = [] { return std::vector<LocalStream>{}; };
        deps.set(streams);
        deps.set(UserDefaults::inMemory());
        deps.set(Clock{[] { return 1765500000.0; }});
        deps.set(Calendar::fixedOffset(std::chrono::seconds(0)));
        return deps;
    }

    const State& state() const { return store->state(); }
    std::size_t mark() const { return actions->size(); }
    std::vector<Action> sentSince(std::size_t start) const {
        return std::vector<Action>(actions->begin() + static_cast<std::ptrdiff_t>(start), actions->end());
    }
    void send(Action action) { store->send(std::move(action)); }

    std::shared_ptr<QtMainThreadExecutor> executor = std::make_shared<QtMainThreadExecutor>();
    std::shared_ptr<std::vector<Action>> actions = std::make_shared<std::vector<Action>>();
    // While set, the store keeps each action it is sent but changes nothing.
    std::shared_ptr<bool> held = std::make_shared<bool>(false);
    std::shared_ptr<MetaCalls> metaCalls = std::make_shared<MetaCalls>();
    std::shared_ptr<RecordingPasteboard> pasteboard = std::make_shared<RecordingPasteboard>();
    std::shared_ptr<RecordingUrlOpener> urlOpener = std::make_shared<RecordingUrlOpener>();
    std::shared_ptr<RecordingShareService> share = std::make_shared<RecordingShareService>();
    ShellContext context;
    std::unique_ptr<Store<State, Action>> store;
    std::unique_ptr<MainTabView> view;
};

}  // namespace tess::testing
