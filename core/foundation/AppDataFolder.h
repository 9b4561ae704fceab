#pragma once

#include <filesystem>

namespace tess {

// The app's XDG data folder: $XDG_DATA_HOME/tessarin, else ~/.local/share/tessarin. Empty when
// neither variable holds an absolute path.
std::filesystem::path appDataFolder();

}  // namespace tess
