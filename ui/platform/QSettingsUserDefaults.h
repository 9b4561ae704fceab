#pragma once
#include <QString>

#include "core/platform/UserDefaults.h"

namespace tess {

// The app's own switches in an INI file (by default $XDG_CONFIG_HOME/tessarin/tessarin.conf;
// never the suite file the widget reads). Each read and write opens the file afresh, so any thread
// may call them; a write replaces the file whole (a new file renamed into place) and is on disk,
// file and folder, before it returns.
UserDefaults qSettingsUserDefaults();
UserDefaults qSettingsUserDefaults(QString filePath);

}  // namespace tess
