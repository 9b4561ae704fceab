#pragma once

#include <QColor>

#include "core/design/DynamicColor.h"

class QWidget;

namespace tess {

// A palette colour as drawn by the widgets: a light/dark pair resolved at draw time.
class TessColor {
public:
    TessColor(const DynamicColor& value) : value_(value) {}  // NOLINT: implicit on purpose
    TessColor(const QColor& fixed);                         // NOLINT: one value for both styles

    QColor resolve(InterfaceStyle style) const;
    // Resolved for the place it is drawn: the widget's forced style or the current one.
    QColor resolve(const QWidget* where) const;

    const DynamicColor& value() const { return value_; }

    bool operator==(const TessColor&) const = default;

private:
    DynamicColor value_;
};

QColor toQColor(const SrgbColor& color);
SrgbColor toSrgb(const QColor& color);

}  // namespace tess
