#pragma once

#include <filesystem>

#include "core/foundation/FileSystemCalls.h"
#include "core/platform/UserDefaults.h"

namespace tess {

// The app's switches in an INI file of the form QSettings reads and writes: "key=true" or
// "key=false" lines in the "[General]" section. Each read opens the file afresh, so any thread
// may call it; a file that cannot be read reads as missing. A write, under the file's lock, keeps
// every other line as it was and replaces the file only with a complete copy that is on disk, file
// and folder (PrivateFile, 0600 in a 0700 folder; through a symbolic link to the file it names).
// The lock is waited for PrivateFile::kLockWait at most, and not once the effect pool quits. When
// any step fails it answers false and says why on stderr; the old file is then left whole (or,
// when only the folder's sync failed, the new one is in place).
UserDefaults settingsFileDefaults(std::filesystem::path file, FileSystemCalls calls = {});

}  // namespace tess
