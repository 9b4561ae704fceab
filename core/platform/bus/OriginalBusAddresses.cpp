#include "core/platform/bus/OriginalBusAddresses.h"

#include <cstdlib>

namespace tess {
namespace {

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

}  // namespace

const OriginalBusAddresses& OriginalBusAddresses::ofProcess() {
    static const OriginalBusAddresses original{variable(kSessionVariable), variable(kAccessibilityVariable)};
    return original;
}

}  // namespace tess
