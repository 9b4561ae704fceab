#include "ui/design/TessColor.h"

#include "ui/design/InterfaceStyleSource.h"

namespace tess {

TessColor::TessColor(const QColor& fixed) : value_(DynamicColor::single(toSrgb(fixed))) {}

QColor TessColor::resolve(InterfaceStyle style) const { return toQColor(value_.resolve(style)); }

QColor TessColor::resolve(const QWidget* where) const { return resolve(InterfaceStyleSource::styleFor(where)); }

QColor toQColor(const SrgbColor& c) {
    return QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue),
                            static_cast<float>(c.opacity));
}

SrgbColor toSrgb(const QColor& color) {
    const QColor rgb = color.toRgb();
    return {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

}  // namespace tess
