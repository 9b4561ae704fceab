#pragma once

#include <QApplication>
#include <QMessageBox>

#include <memory>
#include <string>
#include <vector>

#include "core/store/ManualExecutor.h"
#include "core/store/ScopedStore.h"
#include "core/store/Store.h"
#include "tests/ui_notes/QtTestApp.h"
#include "tests/ui_notes/ScreenPump.h"

namespace tess::testing {

// A team screen over a real store whose effects are delivered when the test pumps them. Every
// action the store reduces is kept in `actions`.
template <class Feature, class View>
struct TeamScreen {
    using State = typename Feature::State;
    using Action = typename Feature::Action;
    using FeatureStore = Store<State, Action>;

    TeamScreen(State initial, Dependencies deps) {
        qtApp();
        auto sent = actions;
        store = std::make_unique<FeatureStore>(
            std::move(initial),
            [sent](State& state, const Action& action, const Dependencies& d) {
                sent->push_back(action);
                return Feature::reduce(state, action, d);
            },
            std::move(deps), executor);
        view = std::make_unique<View>(ScopedStore<State, Action>(*store));
        view->resize(390, 760);
    }

    ~TeamScreen() {
        view.reset();
        QApplication::processEvents();
    }

    void show() { showScreen(*view); }
    void deliver() { deliverEffects(*store, *executor); }
    void send(Action action) {
        store->send(std::move(action));
        QApplication::processEvents();
    }
    const State& state() const { return store->state(); }

    // How many of the reduced actions are of case A.
    template <class A>
    int count() const {
        int n = 0;
        for (const Action& action : *actions) n += std::holds_alternative<A>(action) ? 1 : 0;
        return n;
    }

    void png(const std::string& name) { saveLightAndDarkPngs(*view, name, name + "-dark"); }

    std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
    std::shared_ptr<std::vector<Action>> actions = std::make_shared<std::vector<Action>>();
    std::unique_ptr<FeatureStore> store;
    std::unique_ptr<View> view;
};

}  // namespace tess::testing
