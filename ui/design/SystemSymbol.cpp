#include "ui/design/SystemSymbol.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <cmath>

// The icon set lives in a static library, so its resources must be registered by hand.
static void registerSymbolResources() { Q_INIT_RESOURCE(symbols); }

namespace tess {
namespace {

QString resourcePath(const QString& name) {
    static const bool registered = (registerSymbolResources(), true);
    (void)registered;
    return QStringLiteral(":/tess/symbols/%1.svg").arg(name);
}

// Symbol names are dotted words; anything else (a path, an empty text) is not a symbol.
bool isSymbolName(const QString& name) {
    if (name.isEmpty()) return false;
    for (QChar c : name) {
        if (!(c.isLower() || c.isDigit() || c == u'.')) return false;
    }
    return true;
}

}  // namespace

bool SystemSymbol::exists(const QString& name) { return isSymbolName(name) && QFile::exists(resourcePath(name)); }

QStringList SystemSymbol::names() {
    resourcePath(QString());
    QStringList result;
    for (const QString& file : QDir(QStringLiteral(":/tess/symbols")).entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name)) {
        result << file.chopped(4);
    }
    return result;
}

QImage SystemSymbol::image(const QString& name, const QSizeF& size, const QColor& tint, qreal devicePixelRatio) {
    if (!exists(name) || size.isEmpty()) return {};
    QSvgRenderer renderer(resourcePath(name));
    if (!renderer.isValid()) return {};
    const QSize pixels(static_cast<int>(std::ceil(size.width() * devicePixelRatio)),
                       static_cast<int>(std::ceil(size.height() * devicePixelRatio)));
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        QSizeF drawn = renderer.defaultSize();
        drawn.scale(QSizeF(pixels), Qt::KeepAspectRatio);
        const QRectF target((pixels.width() - drawn.width()) / 2, (pixels.height() - drawn.height()) / 2, drawn.width(),
                            drawn.height());
        renderer.render(&p, target);
        // The drawing's coverage becomes the mask of the tint.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(picture.rect(), tint);
    }
    picture.setDevicePixelRatio(devicePixelRatio);
    return picture;
}

bool SystemSymbol::paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& tint) {
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const QImage picture = image(name, rect.size(), tint, ratio);
    if (picture.isNull()) return false;
    painter.drawImage(rect, picture);
    return true;
}

QIcon SystemSymbol::icon(const QString& name, const QColor& tint, int size) {
    QIcon result;
    for (qreal ratio : {1.0, 2.0}) {
        const QImage picture = image(name, QSizeF(size, size), tint, ratio);
        if (!picture.isNull()) result.addPixmap(QPixmap::fromImage(picture));
    }
    return result;
}

}  // namespace tess
