#pragma once

#include "core/store/Tracked.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace tess {

// Something that looks at a state after every batch of actions.
template<class State>
struct StateObserver {
    virtual ~StateObserver() = default;
    virtual void check(const State& state) = 0;
    bool active = true;
};

namespace detail {

template<class T> struct IsTracked : std::false_type {};
template<class T> struct IsTracked<Tracked<T>> : std::true_type {};

// Calls onChange with the selected value when it differs from the last one (compared with ==).
template<class State, class Selector, class OnChange>
struct ValueObserver final : StateObserver<State> {
    using Value = std::remove_cvref_t<std::invoke_result_t<Selector&, const State&>>;
    ValueObserver(Selector s, OnChange c) : selector(std::move(s)), onChange(std::move(c)) {}
    void check(const State& state) override {
        decltype(auto) current = selector(state);
        if (last && *last == current) return;
        last = current;
        onChange(*last);
    }
    Selector selector;
    OnChange onChange;
    std::optional<Value> last;
};

// For a Tracked field: compares stamps only and hands over the value without copying it.
template<class State, class Selector, class OnChange>
struct TrackedObserver final : StateObserver<State> {
    TrackedObserver(Selector s, OnChange c) : selector(std::move(s)), onChange(std::move(c)) {}
    void check(const State& state) override {
        const auto& tracked = selector(state);
        if (seen && tracked.stamp() == stamp) return;
        seen = true;
        stamp = tracked.stamp();
        onChange(tracked.get());
    }
    Selector selector;
    OnChange onChange;
    bool seen = false;
    std::uint64_t stamp = 0;
};

} // namespace detail

// The observer behind Store::observe and ScopedStore::observe: a small field by value or reference
// (compared with ==), or a reference to a Tracked<T> field (compared by stamp).
template<class State, class Selector, class OnChange>
std::shared_ptr<StateObserver<State>> makeFieldObserver(Selector selector, OnChange onChange) {
    using Selected = std::invoke_result_t<Selector&, const State&>;
    if constexpr (detail::IsTracked<std::remove_cvref_t<Selected>>::value) {
        static_assert(std::is_reference_v<Selected>, "select a Tracked field by reference");
        return std::make_shared<detail::TrackedObserver<State, Selector, OnChange>>(std::move(selector),
                                                                                    std::move(onChange));
    } else {
        return std::make_shared<detail::ValueObserver<State, Selector, OnChange>>(std::move(selector),
                                                                                  std::move(onChange));
    }
}

} // namespace tess
