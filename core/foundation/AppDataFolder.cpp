#include "core/foundation/AppDataFolder.h"

#include <cstdlib>

namespace tess {

std::filesystem::path appDataFolder() {
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome == '/') {
        return std::filesystem::path(dataHome) / "tessarin";
    }
    if (const char* home = std::getenv("HOME"); home && *home == '/') {
        return std::filesystem::path(home) / ".local" / "share" / "tessarin";
    }
    return {};
}

}  // namespace tess
