#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "core/platform/AppGroupDefaults.h"

namespace tess {

// The suite as one INI file, <XDG config home>/tessarin/<app group>.ini, read by the widget
// program. Each use opens a fresh QSettings (it caches). A file QSettings cannot read or parse is
// renamed aside (".unreadable") with one line on stderr, then a fresh file is written: Qt would
// otherwise overwrite it silently.
class QtAppGroupDefaults {
public:
    QtAppGroupDefaults() = delete;

    static QString suitePath();
    // A client whose writes share one serial queue.
    static AppGroupDefaults client();
    // "credits" as last written (0 when never written, or not an integer). A missing file, or one
    // QSettings cannot read, gives nullopt and one stderr line; the file is never written or moved.
    static std::optional<std::int64_t> readCredits();
};

}  // namespace tess
