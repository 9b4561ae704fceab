#pragma once

#include <variant>

namespace tess {

// The child's action carried by the parent's case `Wrapper` when it is a `Case`, else null:
// how a parent's own logic picks out the child reports it acts on.
//   if (const auto* shared = childActionOf<Compose::ShareNote, Feature::NoteCompose>(action)) ...
template<class Case, class Wrapper, class Action>
const Case* childActionOf(const Action& action) {
    const auto* wrapper = std::get_if<Wrapper>(&action);
    return wrapper ? std::get_if<Case>(&wrapper->action) : nullptr;
}

} // namespace tess
