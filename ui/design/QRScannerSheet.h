#pragma once

#include <QString>
#include <QWidget>

#include <functional>

#include "ui/design/QRScannerFactory.h"
#include "ui/design/QRScannerModule.h"

namespace tess {

class SymbolButton;

// The content of the scanner's modal sheet, always dark: the camera picture, the hint at the
// bottom and a close button at the top left. The caller closes the sheet on either callback.
// The camera picture comes from the scanner module; without it the sheet says so instead.
class QRScannerSheet : public QWidget {
    Q_OBJECT

public:
    QRScannerSheet(std::function<void(const QString&)> onResult, std::function<void()> onCancel,
                   QRScannerFactory::Camera camera = QRScannerFactory::Camera::systemDefault,
                   const QRScannerModule& module = QRScannerModule::shared(), QWidget* parent = nullptr);

    // The module's camera picture (a QRScannerView), or the text saying the scanner is missing.
    QWidget* scanner() const { return scanner_; }
    bool isAvailable() const { return available_; }
    SymbolButton* closeButton() const { return close_; }
    static QString hintText() { return QStringLiteral("Point at a Tessarin QR code"); }
    static QString unavailableText() {
        return QStringLiteral("The camera scanner is not installed with this copy of Tessarin.");
    }

    QSize sizeHint() const override { return {390, 844}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool available_;
    QWidget* scanner_;
    QWidget* hint_;
    SymbolButton* close_;
};

}  // namespace tess
