#include "ui/design/LookPalette.h"

#include "ui/design/TessColors.h"

namespace tess {

QPalette lookPalette(InterfaceStyle style) {
    const auto colour = [style](const TessColor& c) { return c.resolve(style); };
    const QColor ground = colour(TessColors::surface());
    const QColor text = colour(TessColors::onSurface());
    const QColor button = colour(TessColors::surfaceElevated());
    QPalette palette(button, ground);  // derives the bevel shades from the button colour
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor foreground = disabled ? colour(TessColors::onSurfaceDim()) : text;
        palette.setColor(group, QPalette::Window, ground);
        palette.setColor(group, QPalette::WindowText, foreground);
        palette.setColor(group, QPalette::Base, colour(TessColors::inputBackground()));
        palette.setColor(group, QPalette::AlternateBase, colour(TessColors::surfaceVariant()));
        palette.setColor(group, QPalette::Text, foreground);
        palette.setColor(group, QPalette::PlaceholderText, colour(TessColors::onSurfaceDim()));
        palette.setColor(group, QPalette::Button, button);
        palette.setColor(group, QPalette::ButtonText, foreground);
        palette.setColor(group, QPalette::BrightText, colour(TessColors::error()));
        palette.setColor(group, QPalette::Highlight, colour(TessColors::primary()));
        palette.setColor(group, QPalette::HighlightedText, ground);
        palette.setColor(group, QPalette::Link, colour(TessColors::primary()));
        palette.setColor(group, QPalette::LinkVisited, colour(TessColors::primaryDim()));
        palette.setColor(group, QPalette::ToolTipBase, colour(TessColors::surfaceElevated()));
        palette.setColor(group, QPalette::ToolTipText, text);
    }
    return palette;
}

}  // namespace tess
