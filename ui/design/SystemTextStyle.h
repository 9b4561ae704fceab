#pragma once

#include <QFont>

namespace tess {

// The system's named text styles that screens use beside the type scale.
enum class SystemTextStyle { largeTitle, title, title2, title3, headline, body, callout, subheadline, footnote, caption, caption2 };

// The general system font at the style's size and weight.
QFont systemFont(SystemTextStyle style);

}  // namespace tess
