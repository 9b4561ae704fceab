#pragma once

#include "core/store/Effect.h"
#include "core/store/ScopeStep.h"

#include <utility>

namespace tess {

// Puts a fresh state into an always-present child (a field the parent runs with Compose::scope)
// and ends the work its previous state started, its own children's included: nothing that work
// sends is delivered afterwards. Return the effect from the parent's own logic:
//
//   return resetChild<Action>(state.editor, &Editor::action);
//
// Writing the field directly keeps the running work, which then reports into the new state.
template<class Action, class ChildState, class Case, class ChildAction>
[[nodiscard]] Effect<Action> resetChild(ChildState& child, ChildAction Case::* /*actionCase*/,
                                        ChildState fresh = ChildState{}) {
    child = std::move(fresh);
    return Effect<Action>::cancelScope(ScopeStep::of<Case>());
}

} // namespace tess
