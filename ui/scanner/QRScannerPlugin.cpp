#include "ui/scanner/QRScannerPlugin.h"

#include <QCameraDevice>
#include <QMediaDevices>
#include "ui/scanner/QRScannerView.h"


namespace tess {

QWidget* QRScannerPlugin::makeScanner(std::function<void(const QString&)> onResult, Camera camera, QWidget* parent) {
    const QCameraDevice device = camera == Camera::systemDefault ? QMediaDevices::defaultVideoInput() : QCameraDevice();
    return new QRScannerView(std::move(onResult), device, parent);
}

}  // namespace tess
