#include "ui/platform/QtAppGroupDefaults.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

#include <iostream>
#include <memory>
#include <mutex>

#include "core/BuildConfig.h"
#include "core/foundation/PrivateFile.h"
#include "ui/platform/PrivateSettingsFile.h"

namespace tess {
namespace {

struct SerialQueue {
    std::mutex mutex;
    std::uint64_t lastOrder = 0;
};

void keepAside(const QString& path) {
    try {
        const auto aside = PrivateFile(path.toStdString()).keepAside();
        if (aside) {
            std::cerr << "Tessarin: could not read the widget settings " << path.toStdString() << "; kept it as "
                      << aside->string() << " and started a new one" << std::endl;
        }
    } catch (const std::exception& error) {
        std::cerr << "Tessarin: could not keep aside the widget settings " << path.toStdString() << ": "
                  << error.what() << std::endl;
    }
}

// A fresh view of the suite, private before anything is written; a file it cannot read is moved
// out of the way first. Null when the suite cannot be made private.
std::unique_ptr<QSettings> openSuite() {
    const QString path = QtAppGroupDefaults::suitePath();
    if (!protectSettingsFile(path)) return nullptr;
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    (void)settings->allKeys();  // the file is read lazily; only then does status() tell
    if (settings->status() == QSettings::NoError) return settings;
    settings.reset();
    keepAside(path);
    if (!protectSettingsFile(path)) return nullptr;
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

void store(const char* key, const QVariant& value) {
    auto suite = openSuite();
    if (!suite) return;
    (void)suite->allKeys();
    if (suite->status() != QSettings::NoError) return;
    suite->setValue(QString::fromLatin1(key), value);
    suite->sync();
}

}  // namespace

QString QtAppGroupDefaults::suitePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/tessarin/") +
           QString::fromUtf8(build::kAppGroup) + QStringLiteral(".ini");
}

AppGroupDefaults QtAppGroupDefaults::client() {
    auto queue = std::make_shared<SerialQueue>();
    return AppGroupDefaults{[queue](std::int64_t credits, const std::string& username, std::uint64_t order) {
        std::lock_guard lock(queue->mutex);
        if (order <= queue->lastOrder) return;
        queue->lastOrder = order;
        store("credits", QVariant::fromValue(static_cast<qlonglong>(credits)));
        store("username", QString::fromStdString(username));
    }};
}

std::optional<std::int64_t> QtAppGroupDefaults::readCredits() {
    const QString path = suitePath();
    if (!QFileInfo(path).isFile()) {
        std::cerr << "Tessarin: no widget settings at " << path.toStdString() << "; counting 0 credits" << std::endl;
        return std::nullopt;
    }
    const QSettings suite(path, QSettings::IniFormat);
    const QVariant credits = suite.value(QStringLiteral("credits"));
    if (suite.status() != QSettings::NoError) {
        std::cerr << "Tessarin: could not read the widget settings " << path.toStdString() << "; counting 0 credits"
                  << std::endl;
        return std::nullopt;
    }
    bool isNumber = false;
    const qlonglong count = credits.toLongLong(&isNumber);
    return isNumber ? count : 0;
}

}  // namespace tess
