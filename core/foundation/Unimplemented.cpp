#include "core/foundation/Unimplemented.h"

#include <mutex>
#include <string>

namespace tess {
namespace {

// The one process-wide failure hook; tests replace it.
struct HandlerSlot {
    std::mutex mutex;
    UnimplementedHandler handler;
};

HandlerSlot& slot() {
    static HandlerSlot s;
    return s;
}

} // namespace

UnimplementedHandler setUnimplementedHandler(UnimplementedHandler handler) {
    HandlerSlot& s = slot();
    std::lock_guard lock(s.mutex);
    std::swap(s.handler, handler);
    return handler;
}

void unimplemented(std::string_view what) {
    UnimplementedHandler handler;
    {
        HandlerSlot& s = slot();
        std::lock_guard lock(s.mutex);
        handler = s.handler;
    }
    if (handler) handler(what);
    throw UnimplementedDependency("unimplemented dependency: " + std::string(what));
}

} // namespace tess
