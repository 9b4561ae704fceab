#include "ui/design/TessFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace tess {
namespace {

QFont sized(QFont font, qreal size, QFont::Weight weight) {
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    font.setWeight(weight);
    return font;
}

}  // namespace

QFont TessFont::display(qreal size, QFont::Weight weight) {
    return sized(QFontDatabase::systemFont(QFontDatabase::GeneralFont), size, weight);
}

const QStringList& TessFont::knownMonospacedFamilies() {
    static const QStringList families = {
        QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"), QStringLiteral("Noto Sans Mono"),
        QStringLiteral("Hack"),             QStringLiteral("Cousine"),         QStringLiteral("FreeMono"),
    };
    return families;
}

QString TessFont::monospacedFamily(const QString& desktopFixed, const QStringList& installed,
                                   const std::function<bool(const QString&)>& isFixedPitch) {
    if (isFixedPitch(desktopFixed)) return desktopFixed;
    for (const QString& family : knownMonospacedFamilies()) {
        if (installed.contains(family, Qt::CaseInsensitive) && isFixedPitch(family)) return family;
    }
    for (const QString& family : installed) {
        if (isFixedPitch(family)) return family;
    }
    return desktopFixed;  // nothing better: the desktop's choice
}

bool TessFont::resolvesToFixedPitch(const QString& family) {
    QFont font(family);
    font.setStyleHint(QFont::Monospace);
    const QFontInfo resolved(font);
    return resolved.fixedPitch() && QFontDatabase::isFixedPitch(resolved.family());
}

QFont TessFont::shrunkToFit(const QFont& font, const QString& text, qreal width, int floorPixels) {
    QFont shown = font;
    while (shown.pixelSize() > floorPixels && QFontMetricsF(shown).horizontalAdvance(text) > width) {
        shown.setPixelSize(shown.pixelSize() - 1);
    }
    return shown;
}

QFont TessFont::mono(qreal size, QFont::Weight weight) {
    static const QString family = [] {
        const QFont desktop = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        return monospacedFamily(desktop.family(), QFontDatabase::families(), &TessFont::resolvesToFixedPitch);
    }();
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFamily(family);
    font.setFixedPitch(true);
    font.setStyleHint(QFont::Monospace);
    return sized(font, size, weight);
}

#define TESS_FONT(name, design, size, weight)                  \
    const QFont& TessFont::name() {                            \
        static const QFont value = design(size, weight);       \
        return value;                                          \
    }

TESS_FONT(title, display, 28, QFont::Bold)
TESS_FONT(heading, display, 20, QFont::DemiBold)
TESS_FONT(body, display, 16, QFont::Normal)
TESS_FONT(caption, display, 13, QFont::Normal)
TESS_FONT(label, mono, 14, QFont::Medium)
TESS_FONT(code, mono, 14, QFont::Normal)
TESS_FONT(codeSmall, mono, 12, QFont::Normal)
TESS_FONT(sectionLabel, mono, 12, QFont::Medium)
TESS_FONT(tabLabel, mono, 10, QFont::Medium)

#undef TESS_FONT

}  // namespace tess
