#include "widget/WidgetLook.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <cmath>

static void registerWidgetResources() { Q_INIT_RESOURCE(widget); }

namespace tess::widget {

QColor WidgetLook::systemPurple() { return QColor(0xAF, 0x52, 0xDE); }

QColor WidgetLook::background() { return QColor(Qt::black); }

QColor WidgetLook::foreground(Hierarchy level) {
    QColor white(Qt::white);
    switch (level) {
        case Hierarchy::primary: break;
        case Hierarchy::secondary: white.setAlphaF(0.6f); break;
        case Hierarchy::tertiary: white.setAlphaF(0.35f); break;
    }
    return white;
}

int WidgetLook::pixelSize(TextStyle style) {
    switch (style) {
        case TextStyle::caption2: return 11;
        case TextStyle::caption: return 12;
        case TextStyle::subheadline: return 15;
        case TextStyle::title3: return 20;
    }
    return 12;
}

QFont WidgetLook::font(TextStyle style, QFont::Weight weight) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelSize(style));
    f.setWeight(weight);
    return f;
}

QFont WidgetLook::countFont(int pixelSize) {
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Bold);
    return f;
}

QPixmap WidgetLook::symbol(const QString& name, int pixelSize, const QColor& tint, qreal devicePixelRatio) {
    static const bool registered = (registerWidgetResources(), true);
    (void)registered;
    QSvgRenderer renderer(QStringLiteral(":/widget/symbols/%1.svg").arg(name));
    const int side = static_cast<int>(std::ceil(pixelSize * devicePixelRatio));
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    if (!renderer.isValid()) return picture;
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p, QRectF(0, 0, side, side));
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(picture.rect(), tint);
    p.end();
    picture.setDevicePixelRatio(devicePixelRatio);
    return picture;
}

}  // namespace tess::widget
