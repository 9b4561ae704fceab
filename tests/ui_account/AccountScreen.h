#pragma once
// One screen of the account over a store of its own, effects delivered when the test says so.

#include <memory>
#include <string>

#include "core/store/ManualExecutor.h"
#include "core/store/ScopedStore.h"
#include "core/store/Store.h"
#include "tests/ui_notes/PlatformFakes.h"
#include "tests/ui_notes/QtTestApp.h"
#include "tests/ui_notes/ScreenPump.h"

namespace tess::testing {

template <class Feature, class View>
struct AccountScreen {
    using State = typename Feature::State;
    using Action = typename Feature::Action;

    template <class... ViewArgs>
    AccountScreen(State initial, Dependencies deps, ViewArgs&&... args) {
        qtApp();
        store = std::make_unique<Store<State, Action>>(std::move(initial), &Feature::reduce, std::move(deps), executor);
        view = std::make_unique<View>(ScopedStore<State, Action>(*store), std::forward<ViewArgs>(args)...);
        view->resize(390, 800);
    }

    const State& state() const { return store->state(); }
    void show() { showScreen(*view); }
    void deliver() { deliverEffects(*store, *executor); }
    void png(const std::string& name) { saveLightAndDarkPngs(*view, name, name + "-dark"); }

    std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
    std::unique_ptr<Store<State, Action>> store;
    std::unique_ptr<View> view;
};

// Presses Return in a line edit as the keyboard does.
void pressReturn(QWidget* editor);

}  // namespace tess::testing
