#include "ui/design/SymbolPictureCache.h"

#include <QPaintDevice>
#include <QPainter>

#include "ui/design/SystemSymbol.h"

namespace tess {

bool SymbolPictureCache::paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& tint) {
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const Key key{name, rect.width(), rect.height(), tint.rgba(), ratio};
    auto found = pictures_.find(key);
    if (found == pictures_.end()) {
        found = pictures_.emplace(key, SystemSymbol::image(name, rect.size(), tint, ratio)).first;
    }
    if (found->second.isNull()) return false;
    painter.drawImage(rect, found->second);
    return true;
}

}  // namespace tess
