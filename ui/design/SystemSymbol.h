#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

namespace tess {

// Our own icon set, one SVG per system symbol name ("lock.fill", "chevron.down", ...),
// drawn in the tint the caller gives.
struct SystemSymbol {
    SystemSymbol() = delete;

    static bool exists(const QString& name);
    static QStringList names();

    // Draws the symbol centred in `rect`, keeping its proportions. Returns false for an unknown name.
    static bool paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& tint);

    // The symbol as a tinted picture of `size` points at `devicePixelRatio`; null for an unknown name.
    static QImage image(const QString& name, const QSizeF& size, const QColor& tint, qreal devicePixelRatio = 1);

    // The symbol as an icon for buttons and menus.
    static QIcon icon(const QString& name, const QColor& tint, int size = 24);
};

}  // namespace tess
