#include "widget/WidgetFamily.h"

namespace tess::widget {

QString familyName(WidgetFamily family) {
    return family == WidgetFamily::systemSmall ? QStringLiteral("systemSmall") : QStringLiteral("systemMedium");
}

std::optional<WidgetFamily> familyNamed(const QString& name) {
    for (WidgetFamily f : {WidgetFamily::systemSmall, WidgetFamily::systemMedium}) {
        if (familyName(f) == name) return f;
    }
    return std::nullopt;
}

QSize familySize(WidgetFamily family) {
    constexpr int side = 170;
    return family == WidgetFamily::systemSmall ? QSize(side, side) : QSize(2 * side, side);
}

}  // namespace tess::widget
