#pragma once

#include <QCameraDevice>
#include <QMediaDevices>
#include <QString>
#include <QWidget>

#include <functional>

namespace tess {

class QRScannerView;
class SymbolButton;

// The content of the scanner's modal sheet, always dark: the camera picture, the hint at the
// bottom and a close button at the top left. The caller closes the sheet on either callback.
class QRScannerSheet : public QWidget {
    Q_OBJECT

public:
    QRScannerSheet(std::function<void(const QString&)> onResult, std::function<void()> onCancel,
                   const QCameraDevice& camera = QMediaDevices::defaultVideoInput(), QWidget* parent = nullptr);

    QRScannerView* scanner() const { return scanner_; }
    SymbolButton* closeButton() const { return close_; }
    static QString hintText() { return QStringLiteral("Point at a Tessarin QR code"); }

    QSize sizeHint() const override { return {390, 844}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QRScannerView* scanner_;
    QWidget* hint_;
    SymbolButton* close_;
};

}  // namespace tess
