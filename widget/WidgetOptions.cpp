#include "widget/WidgetOptions.h"

#include <optional>

namespace tess::widget {
namespace {

std::optional<QString> valueOf(const QString& argument, const QString& option) {
    const QString prefix = option + QLatin1Char('=');
    if (!argument.startsWith(prefix)) return std::nullopt;
    return argument.mid(prefix.size());
}

}  // namespace

WidgetCommand parseWidgetArguments(const QStringList& arguments) {
    if (arguments == QStringList{QStringLiteral("--list")}) return ListRequest{};
    std::optional<QString> kindName;
    std::optional<QString> familyText;
    for (const QString& argument : arguments) {
        if (auto k = valueOf(argument, QStringLiteral("--kind")); k && !kindName) kindName = k;
        else if (auto f = valueOf(argument, QStringLiteral("--family")); f && !familyText) familyText = f;
        else return UsageError{QStringLiteral("unknown or repeated argument")};
    }
    if (!kindName || !familyText) return UsageError{QStringLiteral("--kind and --family are both needed")};
    const auto kind = WidgetKind::named(*kindName);
    if (!kind) return UsageError{QStringLiteral("unknown kind")};
    const auto family = familyNamed(*familyText);
    if (!family) return UsageError{QStringLiteral("unknown family")};
    if (!kind->supports(*family)) return UsageError{QStringLiteral("that kind does not come in that family")};
    return ShowRequest{*kind, *family};
}

QString usageText() {
    return QStringLiteral(
        "usage: tessarin-widget --kind=CreditWidget|QuickCreateWidget --family=systemSmall|systemMedium\n"
        "       tessarin-widget --list\n"
        "QuickCreateWidget comes in systemMedium only.\n");
}

QString galleryText() {
    QString text;
    for (const WidgetKind& kind : WidgetKind::all()) {
        QStringList families;
        for (WidgetFamily f : kind.families) families << familyName(f);
        text += kind.kind + QLatin1Char('\t') + kind.displayName + QLatin1Char('\t') + kind.description +
                QLatin1Char('\t') + families.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return text;
}

}  // namespace tess::widget
