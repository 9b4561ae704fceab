#pragma once

#include <QFont>

namespace tess {

// `font` with `tracking` points of extra space after every letter.
inline QFont trackedFont(QFont font, qreal tracking) {
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

}  // namespace tess
