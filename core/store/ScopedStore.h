#pragma once

#include "core/store/OptionalChild.h"
#include "core/store/StateObserver.h"
#include "core/store/Store.h"
#include "core/store/StoreSource.h"
#include "core/store/Subscription.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

namespace tess {

// What a screen holds: a whole store, or a part of one narrowed to a child field (always present,
// optional, or one case of an enumeration state) and the parent's action case for that child.
// Reads go straight to the parent's state and sends are wrapped into the parent's action, so
// nothing is copied per action. An absent part (child not shown, another case) reads as absent and
// drops what is sent; once the underlying store is gone every handle is inert.
// A cheap, copyable handle; main thread only.
template<class State, class Action>
class ScopedStore {
public:
    using Source = StoreSource<State, Action>;

    explicit ScopedStore(std::shared_ptr<Source> source) : source_(std::move(source)) {}
    ScopedStore(const Store<State, Action>& store) : source_(store.source()) {}

    const State* current() const { return source_->current(); }
    bool isPresent() const { return current() != nullptr; }

    const State& state() const {
        const State* s = current();
        if (!s) throw std::logic_error("a scoped store read while its part is absent");
        return *s;
    }

    void send(Action action) const { source_->send(std::move(action)); }

    // As Store::observe; onChange is called now (when present) and after every batch in which the
    // selected value changed. Nothing is called while the part is absent.
    template<class Selector, class OnChange>
    [[nodiscard]] Subscription observe(Selector selector, OnChange onChange) const {
        std::shared_ptr<StateObserver<State>> observer =
            makeFieldObserver<State>(std::move(selector), std::move(onChange));
        std::weak_ptr<Source> weak = source_;
        Subscription watching = source_->watch([weak, observer] {
            auto source = weak.lock();
            if (!source || !observer->active) return;
            if (const State* s = source->current()) observer->check(*s);
        });
        return Subscription([observer, watching = std::make_shared<Subscription>(std::move(watching))] {
            observer->active = false;
            watching->reset();
        });
    }

    // An always-present child field.
    template<class Child, class Case, class ChildAction>
    ScopedStore<Child, ChildAction> scope(Child State::*field, ChildAction Case::*actionCase) const {
        return narrow<Child, ChildAction>([field](const State& s) -> const Child* { return &(s.*field); },
                                          embedder(actionCase));
    }

    // An optional child: absent while the parent holds none.
    template<class Child, class Case, class ChildAction>
    ScopedStore<Child, ChildAction> scope(OptionalChild<Child> State::*field, ChildAction Case::*actionCase) const {
        return narrow<Child, ChildAction>(
            [field](const State& s) -> const Child* { return (s.*field) ? &*(s.*field) : nullptr; },
            embedder(actionCase));
    }

    // One case of an enumeration state (State is a std::variant holding Child).
    template<class Child, class Case, class ChildAction>
    ScopedStore<Child, ChildAction> scopeCase(ChildAction Case::*actionCase) const {
        return narrow<Child, ChildAction>([](const State& s) -> const Child* { return std::get_if<Child>(&s); },
                                          embedder(actionCase));
    }

    // The general form: narrow(state) gives the child's state or null; embed wraps its actions.
    template<class Child, class ChildAction>
    ScopedStore<Child, ChildAction> narrow(std::function<const Child*(const State&)> narrowFn,
                                           std::function<Action(ChildAction)> embed) const {
        return ScopedStore<Child, ChildAction>(
            std::make_shared<ChildSource<Child, ChildAction>>(source_, std::move(narrowFn), std::move(embed)));
    }

private:
    template<class Case, class ChildAction>
    static std::function<Action(ChildAction)> embedder(ChildAction Case::*actionCase) {
        return [actionCase](ChildAction a) {
            if constexpr (std::is_default_constructible_v<Case>) {
                Case c{};
                c.*actionCase = std::move(a);
                return Action(std::move(c));
            } else {
                // A child action without a default (its first case is a binding): the case is built
                // around it, as its first member.
                (void)actionCase;
                return Action(Case{std::move(a)});
            }
        };
    }

    template<class Child, class ChildAction>
    class ChildSource final : public StoreSource<Child, ChildAction> {
    public:
        ChildSource(std::shared_ptr<Source> parent, std::function<const Child*(const State&)> narrowFn,
                    std::function<Action(ChildAction)> embed)
            : parent_(std::move(parent)), narrow_(std::move(narrowFn)), embed_(std::move(embed)) {}
        const Child* current() const override {
            const State* s = parent_->current();
            return s ? narrow_(*s) : nullptr;
        }
        void send(ChildAction action) override {
            if (current()) parent_->send(embed_(std::move(action)));
        }
        Subscription watch(std::function<void()> onBatch) override { return parent_->watch(std::move(onBatch)); }

    private:
        std::shared_ptr<Source> parent_;
        std::function<const Child*(const State&)> narrow_;
        std::function<Action(ChildAction)> embed_;
    };

    std::shared_ptr<Source> source_;
};

} // namespace tess
