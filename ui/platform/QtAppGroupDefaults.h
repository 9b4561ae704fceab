#pragma once

#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/foundation/FileSystemCalls.h"
#include "core/platform/AppGroupDefaults.h"

namespace tess {

// The suite as one INI file of the form QSettings reads, <XDG config home>/tessarin/<app
// group>.ini, read by the widget program. The app is its only writer and each write holds all of
// it, credits and name: it is written as the settings are (PrivateFile: a complete copy on disk,
// renamed into place, or nothing changed; through a symbolic link to the file it names). A write
// that fails leaves the file as it was, says so once on stderr, and is kept: the next write, even
// one older than it, writes the newest values again. Nothing is ever renamed aside.
class QtAppGroupDefaults {
public:
    QtAppGroupDefaults() = delete;

    static QString suitePath();
    // A client whose writes share one serial queue, to the suite path as it is at each write.
    static AppGroupDefaults client();
    // The same for the file at `file`, writing through `calls`.
    static AppGroupDefaults client(std::filesystem::path file, FileSystemCalls calls);
    // "credits" as last written (0 when never written, or not an integer). A missing file, or one
    // QSettings cannot read, gives nullopt and one stderr line; the file is never written or moved.
    static std::optional<std::int64_t> readCredits();

    // The whole file for these values: the name is quoted and escaped so that QSettings reads it
    // back exactly, whatever characters it holds.
    static std::string suiteText(std::int64_t credits, const std::string& username);
};

}  // namespace tess
