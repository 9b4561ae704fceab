#pragma once
#include <memory>
#include <vector>

#include "core/store/Dependencies.h"

namespace tess::testing {

// The feature's reducer, keeping every action it is given in `sent` first. While `held` is set, it
// only keeps them: the state stays as it is and nothing runs.
template <class Feature>
auto recordingReducer(std::shared_ptr<std::vector<typename Feature::Action>> sent,
                      std::shared_ptr<const bool> held = nullptr) {
    return [sent = std::move(sent), held = std::move(held)](typename Feature::State& state,
                                                            const typename Feature::Action& action,
                                                            const Dependencies& deps) {
        sent->push_back(action);
        using Result = decltype(Feature::reduce(state, action, deps));
        if (held && *held) return Result::none();
        return Feature::reduce(state, action, deps);
    };
}

}  // namespace tess::testing
