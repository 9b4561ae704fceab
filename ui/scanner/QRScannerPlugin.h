#pragma once

#include <QObject>

#include "ui/design/QRScannerFactory.h"

namespace tess {

// The entry of the scanner module: makes QRScannerViews for the program that loaded it.
class QRScannerPlugin : public QObject, public QRScannerFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TESS_QR_SCANNER_FACTORY_IID)
    Q_INTERFACES(tess::QRScannerFactory)

public:
    QWidget* makeScanner(std::function<void(const QString&)> onResult, Camera camera, QWidget* parent) override;
};

}  // namespace tess
