#include "ui/scanner/QRFrameDecoder.h"

// Text results as UTF-8 std::string.
#define ZX_USE_UTF8
#include <ReadBarcode.h>

namespace tess {

QRFrameDecoder::QRFrameDecoder(std::function<void(const QString&)> onResult, QObject* parent)
    : QObject(parent), onResult_(std::move(onResult)) {
    pool_.setMaxThreadCount(1);
}

QRFrameDecoder::~QRFrameDecoder() {
    // A read in flight only holds its own copy of the frame; its result event dies with this object.
    pool_.waitForDone();
}

bool QRFrameDecoder::submit(const QImage& frame) {
    if (busy_ || hasScanned_ || frame.isNull()) return false;
    busy_ = true;
    pool_.start([this, frame] {
        const auto text = decode(frame);
        QMetaObject::invokeMethod(this, [this, text] { finished(text); }, Qt::QueuedConnection);
    });
    return true;
}

void QRFrameDecoder::finished(const std::optional<QString>& text) {
    busy_ = false;
    if (hasScanned_ || !text) return;
    hasScanned_ = true;
    if (onResult_) {
        const auto onResult = onResult_;
        onResult(*text);
    }
}

std::optional<QString> QRFrameDecoder::decode(const QImage& frame) {
    if (frame.isNull()) return std::nullopt;
    const QImage gray = frame.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(gray.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) return std::nullopt;
    const std::string text = result.text();
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace tess
