#pragma once

#include <functional>
#include <utility>

namespace tess {

// Handed to an effect's body: sends an action back to the store. Callable from any thread; the
// action is applied on the main thread, unless the effect was cancelled by then.
template<class Action>
class Send {
public:
    Send() = default;
    explicit Send(std::function<void(Action)> sink) : sink_(std::move(sink)) {}

    void operator()(Action action) const { sink_(std::move(action)); }

private:
    std::function<void(Action)> sink_;
};

} // namespace tess
