#pragma once

#include "widget/WidgetFamily.h"

#include <QString>

#include <optional>
#include <vector>

namespace tess::widget {

// One widget the program offers, as the gallery lists it.
struct WidgetKind {
    QString kind;
    QString displayName;
    QString description;
    std::vector<WidgetFamily> families;

    bool supports(WidgetFamily family) const;

    // Every kind, in the bundle's order.
    static const std::vector<WidgetKind>& all();
    static std::optional<WidgetKind> named(const QString& kind);
};

}  // namespace tess::widget
