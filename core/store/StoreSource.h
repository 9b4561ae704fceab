#pragma once

#include "core/store/Subscription.h"

#include <functional>

namespace tess {

// What a ScopedStore stands on: a whole store, or a part of another source. Main thread only.
template<class State, class Action>
class StoreSource {
public:
    virtual ~StoreSource() = default;
    // The state, or null when the part is absent (another case, no child) or its store is gone.
    virtual const State* current() const = 0;
    // Dropped when current() is null.
    virtual void send(Action action) = 0;
    // Calls onBatch after every batch of actions of the underlying store, as long as it lives.
    virtual Subscription watch(std::function<void()> onBatch) = 0;
};

} // namespace tess
