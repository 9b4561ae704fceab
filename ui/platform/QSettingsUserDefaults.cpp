#include "ui/platform/QSettingsUserDefaults.h"

#include <QFile>
#include <QStandardPaths>

#include "core/platform/SettingsFileDefaults.h"

namespace tess {

UserDefaults qSettingsUserDefaults() {
    return qSettingsUserDefaults(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                 QStringLiteral("/tessarin/tessarin.conf"));
}

UserDefaults qSettingsUserDefaults(QString filePath) {
    const QByteArray path = QFile::encodeName(filePath);
    return settingsFileDefaults(std::filesystem::path(path.toStdString()));
}

}  // namespace tess
