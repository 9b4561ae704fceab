#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include <map>
#include <tuple>

class QPainter;

namespace tess {

// Symbols drawn again and again (one per row of a list) made once per name, size, tint and pixel
// ratio, instead of read and rendered from their drawing each time.
class SymbolPictureCache {
public:
    // Draws the symbol as SystemSymbol::paint does; false for a name that is no symbol.
    bool paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& tint);

private:
    using Key = std::tuple<QString, qreal, qreal, QRgb, qreal>;
    std::map<Key, QImage> pictures_;
};

}  // namespace tess
