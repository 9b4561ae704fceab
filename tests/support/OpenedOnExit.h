#pragma once

#include <utility>

#include "core/store/Gate.h"

namespace tess::test {

// Opens a gate when the scope ends, so that a failed assertion never leaves a fake's thread held
// on it (the service would then never stop).
class OpenedOnExit {
public:
    explicit OpenedOnExit(Gate gate) : gate_(std::move(gate)) {}
    ~OpenedOnExit() { gate_.open(); }
    OpenedOnExit(const OpenedOnExit&) = delete;
    OpenedOnExit& operator=(const OpenedOnExit&) = delete;

private:
    Gate gate_;
};

}  // namespace tess::test
