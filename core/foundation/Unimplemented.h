#pragma once

#include "core/foundation/UnimplementedDependency.h"

#include <functional>
#include <string_view>

namespace tess {

using UnimplementedHandler = std::function<void(std::string_view what)>;

// Installs the handler called by unimplemented() before it throws (e.g. one recording a test
// failure); returns the previous one. An empty handler means "just throw". Thread-safe.
UnimplementedHandler setUnimplementedHandler(UnimplementedHandler handler);

// Reports a call of an unset test dependency (`what` like "apiClient.login") to the handler,
// then throws UnimplementedDependency.
[[noreturn]] void unimplemented(std::string_view what);

} // namespace tess
