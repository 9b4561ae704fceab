#pragma once
#include <memory>
#include <vector>

#include "core/store/Dependencies.h"

namespace tess::testing {

// The feature's reducer, keeping every action it is given in `sent` first.
template <class Feature>
auto recordingReducer(std::shared_ptr<std::vector<typename Feature::Action>> sent) {
    return [sent = std::move(sent)](typename Feature::State& state, const typename Feature::Action& action,
                                    const Dependencies& deps) {
        sent->push_back(action);
        return Feature::reduce(state, action, deps);
    };
}

}  // namespace tess::testing
