#pragma once

#include "core/store/CancelId.h"
#include "core/store/ScopeStep.h"
#include "core/store/Send.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <stop_token>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace tess {

// What a reducer asks the store to do after it changed the state. An effect is a plain value:
// it captures values (clients, ids, texts), never references into the state or to the store.
//
//   Effect<Action>::none()
//   Effect<Action>::send(action)         reduced right after the current action, before anything queued
//   Effect<Action>::run(body)            body(Send<Action> send, std::stop_token stop) on a pool thread
//   effect.cancellable(id, cancelInFlight)
//   Effect<Action>::cancel(id)
//   Effect<Action>::merge(a, b, ...)
//   effect.map(fn)                       child actions to parent actions
template<class Action>
class Effect {
public:
    using Body = std::function<void(Send<Action>, std::stop_token)>;

    struct Node;
    using NodePtr = std::shared_ptr<const Node>;

    struct Immediate { Action action; };
    struct Run { Body body; };
    struct Cancellable { CancelId id; bool cancelInFlight; NodePtr inner; };
    struct Cancel { CancelId id; };
    struct Scoped { ScopeStep step; NodePtr inner; };
    struct CancelScope { ScopeStep step; };
    struct Merge { std::vector<NodePtr> parts; };
    struct Node {
        std::variant<Immediate, Run, Cancellable, Cancel, Scoped, CancelScope, Merge> kind;
    };

    Effect() = default;

    static Effect none() { return Effect(); }

    static Effect send(Action action) { return make(Immediate{std::move(action)}); }

    template<class F>
        requires std::is_invocable_v<F&, Send<Action>, std::stop_token>
    static Effect run(F body) {
        return make(Run{Body(std::move(body))});
    }

    static Effect cancel(CancelId id) { return make(Cancel{id}); }

    static Effect merge(std::vector<Effect> effects) {
        std::vector<NodePtr> parts;
        for (auto& e : effects) {
            if (e.node_) parts.push_back(std::move(e.node_));
        }
        if (parts.empty()) return none();
        if (parts.size() == 1) return Effect(std::move(parts.front()));
        return make(Merge{std::move(parts)});
    }

    template<class... Effects>
        requires(std::is_convertible_v<Effects, Effect> && ...)
    static Effect merge(Effects... effects) {
        std::vector<Effect> all;
        all.reserve(sizeof...(effects));
        (all.push_back(std::move(effects)), ...);
        return merge(std::move(all));
    }

    // Marks the effect's work with `id`, so that cancel(id) stops it. With cancelInFlight, work
    // already running under `id` is cancelled before this one starts.
    Effect cancellable(CancelId id, bool cancelInFlight = false) const {
        if (!node_) return none();
        return make(Cancellable{id, cancelInFlight, node_});
    }

    // Turns every action the effect sends into fn(action).
    template<class F>
    auto map(F fn) const -> Effect<std::invoke_result_t<F&, Action>> {
        using Parent = std::invoke_result_t<F&, Action>;
        return Effect<Parent>(mapNode<Parent>(node_, std::make_shared<F>(std::move(fn))));
    }

    // Used by the child combinators: the work belongs to the child reached by `step`.
    Effect scoped(ScopeStep step) const {
        if (!node_) return none();
        return make(Scoped{step, node_});
    }
    static Effect cancelScope(ScopeStep step) { return make(CancelScope{step}); }

    bool isNone() const { return node_ == nullptr; }
    const Node* node() const { return node_.get(); }

private:
    template<class> friend class Effect;

    explicit Effect(NodePtr node) : node_(std::move(node)) {}

    template<class Kind>
    static Effect make(Kind kind) {
        return Effect(std::make_shared<const Node>(Node{std::move(kind)}));
    }

    template<class Parent, class F>
    static typename Effect<Parent>::NodePtr mapNode(const NodePtr& node, const std::shared_ptr<F>& fn) {
        using P = Effect<Parent>;
        if (!node) return nullptr;
        auto wrap = [](auto kind) {
            return std::make_shared<const typename P::Node>(typename P::Node{std::move(kind)});
        };
        return std::visit(
            [&](const auto& k) -> typename P::NodePtr {
                using K = std::decay_t<decltype(k)>;
                if constexpr (std::is_same_v<K, Immediate>) {
                    return wrap(typename P::Immediate{(*fn)(k.action)});
                } else if constexpr (std::is_same_v<K, Run>) {
                    return wrap(typename P::Run{[body = k.body, fn](Send<Parent> send, std::stop_token stop) {
                        body(Send<Action>([send, fn](Action a) { send((*fn)(std::move(a))); }), std::move(stop));
                    }});
                } else if constexpr (std::is_same_v<K, Cancellable>) {
                    return wrap(typename P::Cancellable{k.id, k.cancelInFlight, mapNode<Parent>(k.inner, fn)});
                } else if constexpr (std::is_same_v<K, Cancel>) {
                    return wrap(typename P::Cancel{k.id});
                } else if constexpr (std::is_same_v<K, Scoped>) {
                    return wrap(typename P::Scoped{k.step, mapNode<Parent>(k.inner, fn)});
                } else if constexpr (std::is_same_v<K, CancelScope>) {
                    return wrap(typename P::CancelScope{k.step});
                } else {
                    std::vector<typename P::NodePtr> parts;
                    parts.reserve(k.parts.size());
                    for (const auto& part : k.parts) parts.push_back(mapNode<Parent>(part, fn));
                    return wrap(typename P::Merge{std::move(parts)});
                }
            },
            node->kind);
    }

    NodePtr node_;
};

} // namespace tess
