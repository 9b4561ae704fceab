#pragma once
#include <QString>

#include "core/platform/UserDefaults.h"

namespace tess {

// The app's own switches in an INI file (by default $XDG_CONFIG_HOME/tessarin/tessarin.conf;
// never the suite file the widget reads), in the form QSettings reads and writes. Reads and writes
// are those of settingsFileDefaults (core/platform/SettingsFileDefaults.h): a write replaces the
// file only with a complete copy on disk, and says when it could not.
UserDefaults qSettingsUserDefaults();
UserDefaults qSettingsUserDefaults(QString filePath);

}  // namespace tess
