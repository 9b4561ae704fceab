#pragma once

#include <QSize>
#include <QString>

#include <optional>

namespace tess::widget {

enum class WidgetFamily { systemSmall, systemMedium };

QString familyName(WidgetFamily family);
std::optional<WidgetFamily> familyNamed(const QString& name);
// A fixed window size per family; medium is twice as wide as small.
QSize familySize(WidgetFamily family);

}  // namespace tess::widget
