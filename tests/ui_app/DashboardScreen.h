#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/api/APIClient.h"
#include "core/app/DashboardFeature.h"
#include "core/foundation/Clock.h"
#include "core/platform/HapticsRecorder.h"
#include "core/platform/PlatformServices.h"
#include "core/store/Store.h"
#include "tests/ui_app/RecordingReducer.h"
#include "tests/ui_notes/PlatformFakes.h"
#include "tests/ui_notes/QtTestApp.h"
#include "tests/ui_notes/ScreenPump.h"
#include "ui/app/DashboardView.h"
#include "ui/platform/QtMainThreadExecutor.h"

namespace tess::testing {

// A dashboard over a real store whose effects deliver through the event loop, with a fake
// service and recording platform layers. Every action the store reduces is kept in `actions`.
struct DashboardScreen {
    using Feature = DashboardFeature;
    using State = Feature::State;
    using Action = Feature::Action;

    explicit DashboardScreen(State initial = State("ada"), Dependencies deps = dependencies()) {
        qtApp();
        services.pasteboard = pasteboard;
        services.haptics = std::make_shared<HapticsRecorder>();
        services.urlOpener = std::make_shared<RecordingUrlOpener>();
        services.share = share;
        store = std::make_unique<Store<State, Action>>(std::move(initial), recordingReducer<Feature>(actions), deps,
                                                       executor);
        view = std::make_unique<DashboardView>(DashboardView::FeatureStore(*store), deps, executor, services);
        view->resize(390, 844);
        showScreen(*view);
    }

    // The fake service: an account of 12 purchased and 3 free credits with one note, an inbox of
    // one item, and a note creation that always succeeds.
    static Dependencies dependencies() {
        Dependencies deps = Dependencies::test();
        APIClient api = APIClient::unimplementedValue();
        api.account = [](std::stop_token) {
            AccountResponse account;
            account.credits = 12;
            account.freeCredits = 3;
            account.notes = {Note{std::string(64, 'a'), std::string("Loaded"), 2, 0, "2030-01-01T00:00:00Z", {}}};
            return account;
        };
        api.selfInbox = [](std::stop_token) {
            return std::vector<SelfInboxItem>{{std::string(64, 'b'), std::string("From the phone"), "2026-02-01 08:00:00"}};
        };
        api.createNote = [](const CreateNoteRequest&, std::stop_token) {
            return CreateNoteResponse{true, "2026-03-01 00:00:00", "https://tessarin.net"};
        };
        deps.set(api);
        deps.set(Clock{[] { return 1765500000.0; }});
        return deps;
    }

    const State& state() const { return store->state(); }
    std::vector<Action> sentSince(std::size_t start) const {
        return std::vector<Action>(actions->begin() + static_cast<std::ptrdiff_t>(start), actions->end());
    }
    void png(const std::string& name) { saveLightAndDarkPngs(*view, "dashboard-" + name, "dashboard-" + name + "-dark"); }

    std::shared_ptr<QtMainThreadExecutor> executor = std::make_shared<QtMainThreadExecutor>();
    std::shared_ptr<std::vector<Action>> actions = std::make_shared<std::vector<Action>>();
    std::shared_ptr<RecordingPasteboard> pasteboard = std::make_shared<RecordingPasteboard>();
    std::shared_ptr<RecordingShareService> share = std::make_shared<RecordingShareService>();
    PlatformServices services;
    std::unique_ptr<Store<State, Action>> store;
    std::unique_ptr<DashboardView> view;
};

}  // namespace tess::testing
