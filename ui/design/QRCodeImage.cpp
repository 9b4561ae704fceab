#include "ui/design/QRCodeImage.h"

#include <qrencode.h>

#include <cmath>
#include <memory>

namespace tess {
namespace {

using QRcodePtr = std::unique_ptr<QRcode, decltype(&QRcode_free)>;
constexpr int kQuietZone = 1;

}  // namespace

std::optional<QImage> QRCodeImage::modules(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty()) return std::nullopt;
    QRcodePtr code(QRcode_encodeData(static_cast<int>(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                     0, QR_ECLEVEL_M),
                   &QRcode_free);
    if (!code || code->width <= 0) return std::nullopt;
    const int width = code->width;
    const int side = width + 2 * kQuietZone;
    QImage picture(side, side, QImage::Format_Grayscale8);
    picture.fill(Qt::white);
    for (int y = 0; y < width; ++y) {
        uchar* row = picture.scanLine(y + kQuietZone);
        for (int x = 0; x < width; ++x) {
            if (code->data[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] & 1) {
                row[x + kQuietZone] = 0;
            }
        }
    }
    return picture;
}

std::optional<QImage> QRCodeImage::render(const QString& text, qreal size, qreal devicePixelRatio) {
    const int side = static_cast<int>(std::lround(size * devicePixelRatio));
    if (side <= 0) return std::nullopt;
    auto picture = modules(text);
    if (!picture) return std::nullopt;
    QImage scaled = picture->scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (scaled.isNull()) return std::nullopt;
    scaled.setDevicePixelRatio(devicePixelRatio);
    return scaled;
}

}  // namespace tess
