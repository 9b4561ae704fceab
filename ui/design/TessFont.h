#pragma once

#include <QFont>

namespace tess {

// The type scale: the desktop's general font and its fixed-pitch font at fixed pixel sizes.
// Each named font is made once, on first use (a QGuiApplication must exist).
struct TessFont {
    TessFont() = delete;

    // The system font in its default design.
    static QFont display(qreal size, QFont::Weight weight);
    // The system font in its monospaced design.
    static QFont mono(qreal size, QFont::Weight weight);

    static const QFont& title();
    static const QFont& heading();
    static const QFont& body();
    static const QFont& caption();
    static const QFont& label();
    static const QFont& code();
    static const QFont& codeSmall();
    static const QFont& sectionLabel();
    static const QFont& tabLabel();
};

}  // namespace tess
