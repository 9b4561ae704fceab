#pragma once

#include <QColor>

namespace tess {

// The system's own fixed colours that screens use beside the palette.
struct SystemColors {
    SystemColors() = delete;

    static QColor white() { return QColor(255, 255, 255); }
    static QColor black() { return QColor(0, 0, 0); }
    // The system grey, the same in both styles.
    static QColor gray() { return QColor(0x8E, 0x8E, 0x93); }
    // The system green as drawn on black (terminal-style text).
    static QColor green() { return QColor(0x30, 0xD1, 0x58); }
};

}  // namespace tess
