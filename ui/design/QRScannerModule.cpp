#include "ui/design/QRScannerModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>

#include "core/foundation/StderrLog.h"
#include "ui/design/QRScannerFactory.h"

namespace tess {

QString QRScannerModule::installedPath() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/" TESS_MODULE_FOLDER "/") +
                           QStringLiteral(TESS_SCANNER_MODULE));
}

const QRScannerModule& QRScannerModule::shared() {
    static const QRScannerModule module(installedPath());
    return module;
}

QRScannerModule::QRScannerModule(const QString& path) {
    if (!QDir::isAbsolutePath(path)) {
        error_ = QStringLiteral("The scanner module's path is not absolute.");
        return;
    }
    // The loader is only a handle: the plugin stays loaded for the process once it is.
    QPluginLoader loader(path);
    QObject* instance = loader.instance();
    factory_ = qobject_cast<QRScannerFactory*>(instance);
    if (factory_ == nullptr) {
        error_ = instance == nullptr ? loader.errorString() : QStringLiteral("%1 is not the scanner module.").arg(path);
        StderrLog() << "tessarin: the camera scanner is not available: " << error_.toStdString() << '\n';
    }
}

}  // namespace tess
