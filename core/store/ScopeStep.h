#pragma once

#include <cstdint>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace tess {

// One step from a feature to an embedded child: the child's action case and, for an optional
// child, the identity of the state it was presented with. Effects remember the steps of the child
// that started them, so that a parent can cancel all of them when the child goes away.
struct ScopeStep {
    std::type_index actionCase;
    std::uint64_t instance = 0;

    // The step to the child that `Case` (its action case) reaches.
    template<class Case>
    static ScopeStep of(std::uint64_t instance = 0) {
        return ScopeStep{std::type_index(typeid(Case)), instance};
    }

    bool operator==(const ScopeStep&) const = default;
};

using ScopePath = std::vector<ScopeStep>;

} // namespace tess
