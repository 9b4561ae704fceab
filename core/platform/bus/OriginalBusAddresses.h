#pragma once

#include <optional>
#include <string>

namespace tess {

// The bus addresses this process was started with. Before its first window the process may turn a
// bus that does not answer off for its own libraries ("disabled:" in the environment); programs it
// starts are not held by that and get these back.
struct OriginalBusAddresses {
    static constexpr const char* kSessionVariable = "DBUS_SESSION_BUS_ADDRESS";
    static constexpr const char* kAccessibilityVariable = "AT_SPI_BUS_ADDRESS";

    std::optional<std::string> session;         // absent where the variable was unset
    std::optional<std::string> accessibility;

    // Read from the environment at the first call, before anything of the process overwrote it;
    // the same from then on.
    static const OriginalBusAddresses& ofProcess();
};

}  // namespace tess
