#pragma once

#include "core/store/BindingAction.h"
#include "core/store/Dependencies.h"
#include "core/store/Effect.h"
#include "core/store/OptionalChild.h"
#include "core/store/ScopeStep.h"

#include <functional>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

namespace tess {

// Runs the stages of a feature's reducer in the order they are chained and merges their effects:
//
//   return Compose(state, action, deps)
//       .binding()                                               // BindingAction<State>
//       .scope(&State::editor, &Action::Editor::action, EditorFeature::reduce)
//       .ifLet(&State::sheet, &Action::Sheet::action, SheetFeature::reduce)
//       .then(ownLogic);                                          // the feature's own logic last
//
// A child action case is a struct in the parent's Action variant holding the child's action as its
// first member, named by a member pointer (`&Sheet::action`). Children see only their own actions; the parent's
// own logic sees every action, children's included.
//
// Effects a child starts belong to it: ifLet cancels them when the child becomes absent or is
// replaced by a freshly assigned state, ifCaseLet when the state leaves the child's case, and an
// always-present child's work ends when the parent resets it with resetChild (ResetChild.h). The
// check runs after the own logic, so a parent that dismisses a child in its own logic cancels
// the child's work in the same action.
template<class State, class Action>
class Compose {
public:
    Compose(State& state, const Action& action, const Dependencies& deps)
        : state_(state), action_(action), deps_(deps) {}

    Compose(const Compose&) = delete;
    Compose& operator=(const Compose&) = delete;

    // Applies a BindingAction<State> to the state. Always the first stage.
    Compose& binding() {
        static_assert(std::is_constructible_v<Action, BindingAction<State>>,
                      "the Action variant needs a BindingAction<State> case");
        if (const auto* binding = std::get_if<BindingAction<State>>(&action_)) binding->apply(state_);
        return *this;
    }

    // An always-present child.
    template<class ChildState, class Case, class ChildAction, class Reducer>
    Compose& scope(ChildState State::*child, ChildAction Case::*actionCase, Reducer reducer) {
        if (const ChildAction* childAction = extract(actionCase)) {
            auto effect = reducer(state_.*child, *childAction, deps_);
            add(embed(std::move(effect), actionCase).scoped(step<Case>(0)));
        }
        return *this;
    }

    // An optional child: runs only while present; its actions are ignored while it is absent.
    template<class ChildState, class Case, class ChildAction, class Reducer>
    Compose& ifLet(OptionalChild<ChildState> State::*child, ChildAction Case::*actionCase, Reducer reducer) {
        OptionalChild<ChildState>& slot = state_.*child;
        const std::uint64_t before = slot.identity();
        if (const ChildAction* childAction = extract(actionCase); childAction && slot) {
            auto effect = reducer(*slot, *childAction, deps_);
            add(embed(std::move(effect), actionCase).scoped(step<Case>(before)));
        }
        if (before != 0) {
            afterChecks_.push_back([child, before](State& state) {
                if ((state.*child).identity() == before) return Effect<Action>::none();
                return Effect<Action>::cancelScope(step<Case>(before));
            });
        }
        return *this;
    }

    // A case of an enumeration state (State is a std::variant holding ChildState): runs only while
    // the state is in that case; a child action arriving in another case does not reach the child.
    template<class ChildState, class Case, class ChildAction, class Reducer>
    Compose& ifCaseLet(ChildAction Case::*actionCase, Reducer reducer) {
        static_assert(std::is_constructible_v<State, ChildState>, "ChildState is not a case of State");
        const bool wasInCase = std::holds_alternative<ChildState>(state_);
        if (const ChildAction* childAction = extract(actionCase); childAction && wasInCase) {
            auto effect = reducer(std::get<ChildState>(state_), *childAction, deps_);
            add(embed(std::move(effect), actionCase).scoped(step<Case>(0)));
        }
        if (wasInCase) {
            afterChecks_.push_back([](State& state) {
                if (std::holds_alternative<ChildState>(state)) return Effect<Action>::none();
                return Effect<Action>::cancelScope(step<Case>(0));
            });
        }
        return *this;
    }

    // The feature's own logic, called as own(state, action, deps); ends the chain.
    template<class Reducer>
    [[nodiscard]] Effect<Action> then(Reducer own) {
        add(own(state_, action_, deps_));
        return done();
    }

    // Ends a chain without own logic.
    [[nodiscard]] Effect<Action> done() {
        for (auto& check : afterChecks_) add(check(state_));
        afterChecks_.clear();
        return Effect<Action>::merge(std::move(effects_));
    }

private:
    template<class Case>
    static ScopeStep step(std::uint64_t instance) {
        return ScopeStep::of<Case>(instance);
    }

    template<class Case, class ChildAction>
    const ChildAction* extract(ChildAction Case::*actionCase) const {
        static_assert(std::is_constructible_v<Action, Case>, "the action case is not a case of Action");
        const auto* holder = std::get_if<Case>(&action_);
        return holder ? &(holder->*actionCase) : nullptr;
    }

    template<class Case, class ChildAction>
    static Effect<Action> embed(Effect<ChildAction> effect, ChildAction Case::*actionCase) {
        (void)actionCase;  // names the case's first member, which the braces below fill
        return effect.map([](ChildAction childAction) {
            // An aggregate case is built with braces: clang 14 cannot build one from parentheses,
            // and the child action need not be default-constructible.
            if constexpr (std::is_aggregate_v<Case>) {
                return Action(Case{std::move(childAction)});
            } else {
                return Action(Case(std::move(childAction)));
            }
        });
    }

    void add(Effect<Action> effect) {
        if (!effect.isNone()) effects_.push_back(std::move(effect));
    }

    State& state_;
    const Action& action_;
    const Dependencies& deps_;
    std::vector<Effect<Action>> effects_;
    std::vector<std::function<Effect<Action>(State&)>> afterChecks_;
};

} // namespace tess
