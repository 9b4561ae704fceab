#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace tess {

// The QR picture a view drew last: encoded again only when its text, size or device pixel ratio
// changes, so a repaint only draws.
class QRPictureCache {
public:
    // The code of `text` as QRCodeImage::render makes it; none when the text cannot be encoded.
    const std::optional<QImage>& picture(const QString& text, qreal size, qreal devicePixelRatio);

private:
    struct Key {
        QString text;
        qreal size = 0;
        qreal devicePixelRatio = 0;
        bool operator==(const Key&) const = default;
    };

    std::optional<Key> key_;
    std::optional<QImage> picture_;
};

}  // namespace tess
