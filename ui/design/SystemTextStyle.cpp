#include "ui/design/SystemTextStyle.h"

#include "ui/design/TessFont.h"

namespace tess {

QFont systemFont(SystemTextStyle style) {
    switch (style) {
        case SystemTextStyle::largeTitle: return TessFont::display(34, QFont::Normal);
        case SystemTextStyle::title: return TessFont::display(28, QFont::Normal);
        case SystemTextStyle::title2: return TessFont::display(22, QFont::Normal);
        case SystemTextStyle::title3: return TessFont::display(20, QFont::Normal);
        case SystemTextStyle::headline: return TessFont::display(17, QFont::DemiBold);
        case SystemTextStyle::body: return TessFont::display(17, QFont::Normal);
        case SystemTextStyle::callout: return TessFont::display(16, QFont::Normal);
        case SystemTextStyle::subheadline: return TessFont::display(15, QFont::Normal);
        case SystemTextStyle::footnote: return TessFont::display(13, QFont::Normal);
        case SystemTextStyle::caption: return TessFont::display(12, QFont::Normal);
        case SystemTextStyle::caption2: return TessFont::display(11, QFont::Normal);
    }
    return TessFont::display(17, QFont::Normal);
}

}  // namespace tess
