#include "ui/design/QRScannerSheet.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/SymbolButton.h"
#include "ui/design/SystemTextStyle.h"
#include "ui/design/TextLabel.h"

namespace tess {
namespace {

constexpr int kHintBottom = 48;
constexpr int kCloseTop = 16;
constexpr int kCloseLeading = 20;

// White text on a dark capsule.
class HintCapsule : public QWidget {
public:
    HintCapsule(QString text, QWidget* parent) : QWidget(parent), text_(std::move(text)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(sizeHint());
    }

    QSize sizeHint() const override {
        const QFontMetricsF metrics(systemFont(SystemTextStyle::caption));
        return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))) + 2 * 16,
                static_cast<int>(std::ceil(metrics.height())) + 2 * 8};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        const qreal radius = height() / 2.0;
        capsule.addRoundedRect(rect(), radius, radius);
        painter.fillPath(capsule, QColor(0, 0, 0, 128));
        painter.setFont(systemFont(SystemTextStyle::caption));
        painter.setPen(QColor(255, 255, 255, 204));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text_);
    }

private:
    QString text_;
};

// In place of the camera picture when the scanner module is missing.
QWidget* unavailableNotice(QWidget* parent) {
    auto* notice = new QWidget(parent);
    auto* text = new TextLabel(QRScannerSheet::unavailableText(), systemFont(SystemTextStyle::body),
                               TessColor(QColor(255, 255, 255, 204)), Qt::AlignHCenter | Qt::AlignVCenter, 0,
                               PlainTextBlock::Wrap::words, notice);
    auto* layout = new QVBoxLayout(notice);
    layout->setContentsMargins(32, 0, 32, 0);
    layout->addWidget(text, 0, Qt::AlignVCenter);
    notice->setAutoFillBackground(true);
    QPalette ground = notice->palette();
    ground.setColor(QPalette::Window, Qt::black);
    notice->setPalette(ground);
    return notice;
}

QWidget* cameraPicture(const QRScannerModule& module, std::function<void(const QString&)> onResult,
                       QRScannerFactory::Camera camera, QWidget* parent) {
    if (module.factory() == nullptr) return unavailableNotice(parent);
    return module.factory()->makeScanner(std::move(onResult), camera, parent);
}

}  // namespace

QRScannerSheet::QRScannerSheet(std::function<void(const QString&)> onResult, std::function<void()> onCancel,
                               QRScannerFactory::Camera camera, const QRScannerModule& module, QWidget* parent)
    : QWidget(parent),
      available_(module.factory() != nullptr),
      scanner_(cameraPicture(module, std::move(onResult), camera, this)),
      hint_(new HintCapsule(hintText(), this)),
      close_(new SymbolButton(QStringLiteral("xmark.circle.fill"), QColor(Qt::white),
                              systemFont(SystemTextStyle::title2).pixelSize(), std::move(onCancel), this)) {
    InterfaceStyleSource::forceStyle(this, InterfaceStyle::dark);
    // The sheet's window takes its title from here.
    setWindowTitle(QStringLiteral("Scan QR Code"));
    close_->setShadow(QColor(0, 0, 0, 84), 4);
    close_->setIconName(QStringLiteral("Close"));
    // What the camera sees, read as such.
    scanner_->setAccessibleName(QStringLiteral("Camera"));
    hint_->setVisible(available_);
    hint_->raise();
    close_->raise();
}

void QRScannerSheet::resizeEvent(QResizeEvent*) {
    scanner_->setGeometry(rect());
    hint_->move((width() - hint_->width()) / 2, height() - kHintBottom - hint_->height());
    close_->move(kCloseLeading, kCloseTop);
}

}  // namespace tess
