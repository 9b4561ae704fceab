#include "ui/platform/QuietSelection.h"

#include <QColor>

namespace tess {

void QuietSelection::apply(QPalette& palette) {
    const auto mix = [](int ground, int over) { return qRound(ground + (over - ground) * kStrength); };
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor ground = palette.color(group, QPalette::Base);
        const QColor over = palette.color(group, QPalette::Highlight);
        palette.setColor(group, QPalette::Highlight,
                         QColor(mix(ground.red(), over.red()), mix(ground.green(), over.green()), mix(ground.blue(), over.blue())));
        palette.setColor(group, QPalette::HighlightedText, palette.color(group, QPalette::Text));
    }
}

}  // namespace tess
