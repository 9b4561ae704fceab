#pragma once

#include "widget/WidgetFamily.h"
#include "widget/WidgetKind.h"

#include <QStringList>

#include <variant>

namespace tess::widget {

// What the command line asks for: the gallery, one widget, or a usage error.
struct ListRequest {};
struct ShowRequest {
    WidgetKind kind;
    WidgetFamily family;
};
struct UsageError {
    QString reason;
};
using WidgetCommand = std::variant<ListRequest, ShowRequest, UsageError>;

// Arguments without the program name: "--list", or "--kind=<kind>" and "--family=<family>".
WidgetCommand parseWidgetArguments(const QStringList& arguments);

QString usageText();
// The gallery: one line per kind in the bundle's order (kind, display name, description, families).
QString galleryText();

}  // namespace tess::widget
