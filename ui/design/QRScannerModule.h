#pragma once

#include <QString>

namespace tess {

class QRScannerFactory;

// The camera scanner's plugin, loaded when a scanner is first asked for rather than at start:
// Qt Multimedia, the sound server's libraries and the barcode reader come with it.
class QRScannerModule {
public:
    // Where the build and the install put the module: <program folder>/../lib/tessarin. Never a
    // folder named by the environment.
    static QString installedPath();

    // The installed module, loaded on the first call (UI thread).
    static const QRScannerModule& shared();

    // Loads the plugin at `path`, an absolute path of our own.
    explicit QRScannerModule(const QString& path);

    // nullptr when the module is missing or is not the scanner plugin.
    QRScannerFactory* factory() const { return factory_; }
    // Why it could not be loaded (empty when it was).
    const QString& error() const { return error_; }

private:
    QRScannerFactory* factory_ = nullptr;
    QString error_;
};

}  // namespace tess
