#pragma once

#include <stdexcept>

namespace tess {

// Thrown when a dependency's test value was called without the test setting it.
class UnimplementedDependency : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

} // namespace tess
