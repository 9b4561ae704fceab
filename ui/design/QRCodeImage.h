#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace tess {

// QR codes made on the device: error-correction level M, 8-bit mode over the text's UTF-8 bytes.
struct QRCodeImage {
    QRCodeImage() = delete;

    // One pixel per module, black on white, with a one-module quiet zone; none when the text is
    // empty or beyond what a code can hold.
    static std::optional<QImage> modules(const QString& text);

    // The code scaled without smoothing to a `size` by `size` square of points at `devicePixelRatio`.
    static std::optional<QImage> render(const QString& text, qreal size, qreal devicePixelRatio);
};

}  // namespace tess
