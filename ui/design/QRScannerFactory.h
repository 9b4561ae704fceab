#pragma once

#include <QString>
#include <QWidget>
#include <QtPlugin>

#include <functional>

namespace tess {

// What the camera scanner module offers the rest of the UI. The module holds everything that
// needs Qt Multimedia and the barcode reader, so the program loads them only when a scanner is
// first shown (QRScannerModule).
class QRScannerFactory {
public:
    enum class Camera {
        systemDefault,   // the desktop's default camera, when there is one
        none,            // no camera is opened; the scanner stays idle (tests feed it frames)
    };

    virtual ~QRScannerFactory() = default;

    // The live camera picture, reporting the text of the first QR code it sees, once.
    virtual QWidget* makeScanner(std::function<void(const QString&)> onResult, Camera camera, QWidget* parent) = 0;
};

}  // namespace tess

#define TESS_QR_SCANNER_FACTORY_IID "net.tessarin.QRScannerFactory/1"
Q_DECLARE_INTERFACE(tess::QRScannerFactory, TESS_QR_SCANNER_FACTORY_IID)
