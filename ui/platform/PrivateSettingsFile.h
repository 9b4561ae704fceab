#pragma once

#include <QString>

namespace tess {

// Makes a settings file's folder 0700 and the file 0600 (created empty when missing) before
// QSettings writes it: QSettings replaces the file but keeps the mode of the one it replaces.
// False, with one line on stderr, when that cannot be done; the caller then writes nothing.
bool protectSettingsFile(const QString& path);

}  // namespace tess
