#include "widget/WidgetKind.h"

#include <algorithm>

namespace tess::widget {

bool WidgetKind::supports(WidgetFamily family) const {
    return std::find(families.begin(), families.end(), family) != families.end();
}

const std::vector<WidgetKind>& WidgetKind::all() {
    static const std::vector<WidgetKind> kinds{
        {QStringLiteral("CreditWidget"), QStringLiteral("Tessarin Credits"),
         QStringLiteral("Shows your current credit balance."),
         {WidgetFamily::systemSmall, WidgetFamily::systemMedium}},
        {QStringLiteral("QuickCreateWidget"), QStringLiteral("Quick Create"),
         QStringLiteral("Create a new Tessarin directly from your home screen."),
         {WidgetFamily::systemMedium}},
    };
    return kinds;
}

std::optional<WidgetKind> WidgetKind::named(const QString& kind) {
    for (const WidgetKind& k : all()) {
        if (k.kind == kind) return k;
    }
    return std::nullopt;
}

}  // namespace tess::widget
