#include "ui/platform/QSettingsUserDefaults.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

#include "core/foundation/FileDescriptor.h"
#include "ui/platform/PrivateSettingsFile.h"

namespace tess {
namespace {

// QSettings writes a new file, flushes it to disk and renames it into place; the rename itself is
// on disk only once the folder is.
void syncFolderOf(const QString& filePath) {
    const QByteArray folder = QFile::encodeName(QFileInfo(filePath).absolutePath());
    const FileDescriptor fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) static_cast<void>(::fsync(fd.get()));
}

}  // namespace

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
        if (settings.status() == QSettings::NoError) syncFolderOf(filePath);
    };
    return defaults;
}

}  // namespace tess
