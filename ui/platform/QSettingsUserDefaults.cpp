#include "ui/platform/QSettingsUserDefaults.h"

#include <QSettings>
#include <QStandardPaths>

#include "ui/platform/PrivateSettingsFile.h"

namespace tess {

UserDefaults qSettingsUserDefaults() {
    return qSettingsUserDefaults(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                 QStringLiteral("/tessarin/tessarin.conf"));
}

UserDefaults qSettingsUserDefaults(QString filePath) {
    UserDefaults defaults;
    defaults.boolForKey = [filePath](const std::string& key) {
        const QSettings settings(filePath, QSettings::IniFormat);
        const QVariant value = settings.value(QString::fromStdString(key));
        // Only a stored truth value counts; anything else reads as the missing default.
        return value.typeId() == QMetaType::Bool ? value.toBool()
                                                 : value.toString() == QStringLiteral("true");
    };
    defaults.setBool = [filePath](bool value, const std::string& key) {
        if (!protectSettingsFile(filePath)) return;
        QSettings settings(filePath, QSettings::IniFormat);
        settings.setValue(QString::fromStdString(key), value);
        settings.sync();
    };
    return defaults;
}

}  // namespace tess
