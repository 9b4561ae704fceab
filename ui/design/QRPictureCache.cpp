#include "ui/design/QRPictureCache.h"

#include "ui/design/QRCodeImage.h"

namespace tess {

const std::optional<QImage>& QRPictureCache::picture(const QString& text, qreal size, qreal devicePixelRatio) {
    Key key{text, size, devicePixelRatio};
    if (key_ != key) {
        picture_ = QRCodeImage::render(text, size, devicePixelRatio);
        key_ = std::move(key);
    }
    return picture_;
}

}  // namespace tess
