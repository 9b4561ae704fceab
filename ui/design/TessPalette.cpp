#include "ui/design/TessPalette.h"

#include "ui/design/TessColors.h"

namespace tess {

QPalette TessPalette::of(InterfaceStyle style) {
    const auto c = [style](const TessColor& color) { return color.resolve(style); };
    QPalette palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? c(TessColors::onSurfaceDim()) : c(TessColors::onSurface());
        palette.setColor(group, QPalette::Window, c(TessColors::surface()));
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, c(TessColors::surfaceVariant()));
        palette.setColor(group, QPalette::AlternateBase, c(TessColors::surfaceElevated()));
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::PlaceholderText, c(TessColors::onSurfaceDim()));
        palette.setColor(group, QPalette::Button, c(TessColors::surfaceVariant()));
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::BrightText, c(TessColors::error()));
        palette.setColor(group, QPalette::Light, c(TessColors::surfaceElevated()));
        palette.setColor(group, QPalette::Midlight, c(TessColors::surfaceElevated()));
        palette.setColor(group, QPalette::Mid, c(TessColors::border()));
        palette.setColor(group, QPalette::Dark, c(TessColors::inputBorder()));
        palette.setColor(group, QPalette::Shadow, c(TessColors::glow()));
        palette.setColor(group, QPalette::Highlight, disabled ? c(TessColors::primaryDim()) : c(TessColors::primary()));
        palette.setColor(group, QPalette::HighlightedText, c(TessColors::surface()));
        palette.setColor(group, QPalette::Link, c(TessColors::primary()));
        palette.setColor(group, QPalette::LinkVisited, c(TessColors::primaryDim()));
        palette.setColor(group, QPalette::ToolTipBase, c(TessColors::surfaceElevated()));
        palette.setColor(group, QPalette::ToolTipText, c(TessColors::onSurface()));
    }
    return palette;
}

}  // namespace tess
