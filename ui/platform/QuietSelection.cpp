#include "ui/platform/QuietSelection.h"

#include <QColor>

namespace tess {
namespace {

int mixed(int ground, int over) { return qRound(ground + (over - ground) * QuietSelection::kStrength); }

}  // namespace

void QuietSelection::apply(QPalette& palette) {
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor ground = palette.color(group, QPalette::Base);
        const QColor over = palette.color(group, QPalette::Highlight);
        palette.setColor(group, QPalette::Highlight,
                         QColor(mixed(ground.red(), over.red()), mixed(ground.green(), over.green()),
                                mixed(ground.blue(), over.blue())));
        palette.setColor(group, QPalette::HighlightedText, palette.color(group, QPalette::Text));
    }
}

}  // namespace tess
