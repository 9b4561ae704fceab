#include "core/platform/AppGroupDefaults.h"

#include "core/foundation/Unimplemented.h"

namespace tess {

AppGroupDefaults AppGroupDefaults::liveValue() {
    return AppGroupDefaults{[](std::int64_t, const std::string&, std::uint64_t) {}};
}

AppGroupDefaults AppGroupDefaults::testValue() {
    return AppGroupDefaults{[](std::int64_t, const std::string&, std::uint64_t) { unimplemented("appGroupDefaults.write"); }};
}

}  // namespace tess
