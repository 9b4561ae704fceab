#pragma once

#include "core/foundation/StderrLine.h"
#include "core/foundation/UnimplementedDependency.h"
#include "core/store/CancelId.h"
#include "core/store/Dependencies.h"
#include "core/store/Effect.h"
#include "core/store/EffectPool.h"
#include "core/store/MainThreadExecutor.h"
#include "core/store/ScopeStep.h"
#include "core/store/Send.h"
#include "core/store/StateObserver.h"
#include "core/store/StoreSource.h"
#include "core/store/Subscription.h"
#include "core/store/Tracked.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace tess {

// Holds a feature's state on the main thread and runs its reducer for every action.
//
// - send(action) reduces synchronously; actions sent by `Effect::send` are reduced right after the
//   action that produced them, before anything queued earlier.
// - `run` effects execute on the effect pool; what they send is posted to the main thread and
//   reduced in arrival order, unless their effect was cancelled by then (checked at delivery).
// - Destroying the store cancels every effect (their stop tokens fire) and nothing is delivered
//   afterwards; bodies still running finish on their own without touching the store.
// - Every member must be called on the thread that created the store.
template<class State, class Action>
class Store {
public:
    using Reducer = std::function<Effect<Action>(State&, const Action&, const Dependencies&)>;

    struct Options {
        std::shared_ptr<EffectPool> pool;                          // default: EffectPool::shared()
        // An exception other than UnimplementedDependency (already reported) left a body; gets its
        // what() text, on the main thread.
        std::function<void(const std::string&)> onEffectError;
    };

    Store(State initial, Reducer reducer, Dependencies deps, std::shared_ptr<MainThreadExecutor> executor,
          Options options = {})
        : core_(std::make_shared<Core>(std::move(initial), std::move(reducer), std::move(deps),
                                       std::move(executor), std::move(options))) {}

    ~Store() { core_->close(); }

    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    void send(Action action) {
        core_->checkThread();
        core_->enqueue(std::move(action), nullptr);
    }

    const State& state() const {
        core_->checkThread();
        return core_->state;
    }

    const Dependencies& dependencies() const { return core_->deps; }

    // Calls onChange(value) now and after every batch of actions in which selector(state) changed.
    // The selector returns a small field by value or reference (compared with ==), or a reference to
    // a Tracked<T> field (compared by stamp; onChange gets const T& without a copy).
    template<class Selector, class OnChange>
    [[nodiscard]] Subscription observe(Selector selector, OnChange onChange) {
        core_->checkThread();
        return core_->addObserver(makeFieldObserver<State>(std::move(selector), std::move(onChange)));
    }

    // A handle for screens (ScopedStore) that stays safe to use after this store is gone.
    std::shared_ptr<StoreSource<State, Action>> source() const { return std::make_shared<RootSource>(core_); }

    // Effects started and not yet finished, cancelled ones included.
    std::size_t runningEffectCount() const {
        core_->checkThread();
        return core_->running.size();
    }

private:
    struct Core;
    using Observer = StateObserver<State>;

    class RootSource final : public StoreSource<State, Action> {
    public:
        explicit RootSource(const std::shared_ptr<Core>& core) : core_(core) {}
        const State* current() const override {
            auto core = core_.lock();
            return core && !core->closed ? &core->state : nullptr;
        }
        void send(Action action) override {
            if (auto core = core_.lock()) core->enqueue(std::move(action), nullptr);
        }
        Subscription watch(std::function<void()> onBatch) override {
            struct Watcher final : Observer {
                explicit Watcher(std::function<void()> f) : onBatch(std::move(f)) {}
                void check(const State&) override { onBatch(); }
                std::function<void()> onBatch;
            };
            auto core = core_.lock();
            if (!core || core->closed) return {};
            return core->addObserver(std::make_shared<Watcher>(std::move(onBatch)));
        }

    private:
        std::weak_ptr<Core> core_;
    };

    // One started `run` effect. `cancelled` is read and written on the main thread only; the pool
    // thread sees the effect only through its stop token.
    struct Running {
        ScopePath path;
        std::vector<CancelId> ids;
        std::stop_source stop;
        bool cancelled = false;
    };

    struct Queued {
        Queued(Action a, std::shared_ptr<Running> f) : action(std::move(a)), from(std::move(f)) {}
        Action action;
        std::shared_ptr<Running> from; // null for actions not sent by a `run` effect
    };

    struct Core : std::enable_shared_from_this<Core> {
        Core(State s, Reducer r, Dependencies d, std::shared_ptr<MainThreadExecutor> e, Options o)
            : state(std::move(s)), reducer(std::move(r)), deps(std::move(d)), executor(std::move(e)),
              pool(o.pool ? std::move(o.pool) : EffectPool::shared()), onEffectError(std::move(o.onEffectError)),
              owner(std::this_thread::get_id()) {
            if (!executor) throw std::invalid_argument("a store needs a main-thread executor");
        }

        void checkThread() const {
            if (std::this_thread::get_id() != owner) throw std::logic_error("store used off its main thread");
        }

        void enqueue(Action action, std::shared_ptr<Running> from) {
            if (closed) return;
            queue.emplace_back(std::move(action), std::move(from));
            drain();
        }

        void drain() {
            if (draining) return;
            auto keepAlive = this->shared_from_this(); // an observer may destroy the store
            draining = true;
            struct Reset {
                bool& flag;
                ~Reset() { flag = false; }
            } reset{draining};
            // Observers may send actions of their own: keep going until nothing is left.
            do {
                while (!queue.empty() && !closed) {
                    Queued next = std::move(queue.front());
                    queue.pop_front();
                    if (next.from && next.from->cancelled) continue;
                    process(next.action);
                }
                notifyObservers();
            } while (!queue.empty() && !closed);
        }

        void process(const Action& action) {
            Effect<Action> effect = reducer(state, action, deps);
            std::vector<Action> immediate;
            if (effect.node()) execute(*effect.node(), ScopePath{}, {}, immediate);
            for (auto it = immediate.rbegin(); it != immediate.rend(); ++it) {
                queue.emplace_front(std::move(*it), nullptr);
            }
        }

        using E = Effect<Action>;

        void execute(const typename E::Node& node, const ScopePath& path, const std::vector<CancelId>& ids,
                     std::vector<Action>& immediate) {
            std::visit(
                [&](const auto& k) {
                    using K = std::decay_t<decltype(k)>;
                    if constexpr (std::is_same_v<K, typename E::Immediate>) {
                        immediate.push_back(k.action);
                    } else if constexpr (std::is_same_v<K, typename E::Run>) {
                        start(k.body, path, ids);
                    } else if constexpr (std::is_same_v<K, typename E::Cancellable>) {
                        if (k.cancelInFlight) cancelWhere([&](const Running& r) { return contains(r.ids, k.id); });
                        auto inner = ids;
                        inner.push_back(k.id);
                        execute(*k.inner, path, inner, immediate);
                    } else if constexpr (std::is_same_v<K, typename E::Cancel>) {
                        cancelWhere([&](const Running& r) { return contains(r.ids, k.id); });
                    } else if constexpr (std::is_same_v<K, typename E::Scoped>) {
                        auto inner = path;
                        inner.push_back(k.step);
                        execute(*k.inner, inner, ids, immediate);
                    } else if constexpr (std::is_same_v<K, typename E::CancelScope>) {
                        auto prefix = path;
                        prefix.push_back(k.step);
                        cancelWhere([&](const Running& r) {
                            return r.path.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), r.path.begin());
                        });
                    } else {
                        for (const auto& part : k.parts) execute(*part, path, ids, immediate);
                    }
                },
                node.kind);
        }

        static bool contains(const std::vector<CancelId>& ids, const CancelId& id) {
            return std::find(ids.begin(), ids.end(), id) != ids.end();
        }

        template<class Pred>
        void cancelWhere(Pred pred) {
            for (auto& r : running) {
                if (!r->cancelled && pred(*r)) cancel(*r);
            }
        }

        static void cancel(Running& r) {
            r.cancelled = true;
            r.stop.request_stop();
        }

        void start(const typename E::Body& body, const ScopePath& path, const std::vector<CancelId>& ids) {
            auto record = std::make_shared<Running>(Running{path, ids, {}, false});
            running.push_back(record);
            std::weak_ptr<Core> weak = this->weak_from_this();
            std::stop_token stop = record->stop.get_token();
            Send<Action> send([executor = executor, weak, record, stop](Action action) {
                if (stop.stop_requested()) return; // would be dropped at delivery anyway
                executor->post([weak, record, action = std::move(action)]() mutable {
                    if (auto core = weak.lock()) core->enqueue(std::move(action), record);
                });
            });
            try {
                pool->submit([body = body, send = std::move(send), stop, executor = executor, weak, record]() mutable {
                    // Only text crosses threads: the exception object stays with this thread.
                    std::optional<std::string> failure;
                    {
                        // What the body holds (clients, sessions, files) is let go before the store
                        // hears that the effect ended: whoever waited for that may tear it all down.
                        const typename E::Body run = std::move(body);
                        try {
                            run(send, stop);
                        } catch (const UnimplementedDependency&) {
                            // reported by the unimplemented() handler
                        } catch (const std::exception& e) {
                            failure = e.what();
                        } catch (...) {
                            failure = "a non-standard exception";
                        }
                    }
                    if (failure) {
                        executor->post([weak, what = std::move(*failure)] {
                            if (auto core = weak.lock()) core->effectFailed(what);
                        });
                    }
                    executor->post([weak, record] {
                        if (auto core = weak.lock()) std::erase(core->running, record);
                    });
                }, record->stop);
            } catch (...) {
                std::erase(running, record);
                throw;
            }
        }

        void effectFailed(const std::string& what) {
            if (closed) return;
            if (onEffectError) onEffectError(what);
            else StderrLine::sayWithoutWaiting("tessarin: an effect ended with an uncaught exception\n");
        }

        Subscription addObserver(std::shared_ptr<Observer> observer) {
            observers.push_back(observer);
            observer->check(state);
            return Subscription([weak = this->weak_from_this(), observer] {
                observer->active = false;
                if (auto core = weak.lock()) std::erase(core->observers, observer);
            });
        }

        void notifyObservers() {
            auto current = observers; // callbacks may subscribe or unsubscribe
            for (auto& observer : current) {
                if (closed) return;
                if (observer->active) observer->check(state);
            }
        }

        void close() {
            closed = true;
            for (auto& r : running) cancel(*r);
            running.clear();
            queue.clear();
            for (auto& observer : observers) observer->active = false;
            observers.clear();
        }

        State state;
        Reducer reducer;
        Dependencies deps;
        std::shared_ptr<MainThreadExecutor> executor;
        std::shared_ptr<EffectPool> pool;
        std::function<void(const std::string&)> onEffectError;
        std::thread::id owner;
        std::deque<Queued> queue;
        bool draining = false;
        bool closed = false;
        std::vector<std::shared_ptr<Running>> running;
        std::vector<std::shared_ptr<Observer>> observers;
    };

    std::shared_ptr<Core> core_;
};

} // namespace tess
