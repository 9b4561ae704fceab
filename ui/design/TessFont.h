#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>

namespace tess {

// The type scale: the desktop's general font and its fixed-pitch font at fixed pixel sizes.
// Each named font is made once, on first use (a QGuiApplication must exist).
struct TessFont {
    TessFont() = delete;

    // The system font in its default design.
    static QFont display(qreal size, QFont::Weight weight);
    // The system font in its monospaced design.
    static QFont mono(qreal size, QFont::Weight weight);

    // The monospaced face: the desktop's fixed font when it is fixed-pitch, else the first installed
    // of the monospaced faces Debian desktops ship, else any installed fixed-pitch family. Some
    // fonts named "Mono" are not reported fixed-pitch (their advance widths differ), and a code
    // font must keep its columns.
    static QString monospacedFamily(const QString& desktopFixed, const QStringList& installed,
                                    const std::function<bool(const QString&)>& isFixedPitch);
    static const QStringList& knownMonospacedFamilies();
    // Whether the face a family name resolves to keeps its columns. A fontconfig alias such as
    // "monospace" is listed as fixed-pitch whatever face it stands for, so ask the resolved face.
    static bool resolvesToFixedPitch(const QString& family);

    // `font` made smaller, a pixel at a time, until `text` fits in `width` on one line, but never
    // below `floorPixels`; `font` itself when the text fits already.
    static QFont shrunkToFit(const QFont& font, const QString& text, qreal width, int floorPixels);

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
