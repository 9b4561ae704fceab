#pragma once
#include <chrono>
#include <optional>
#include <string>

namespace tess {

// The system clipboard as the screens use it: one plain-text item at a time.
class Pasteboard {
public:
    struct Options {
        // Removed after this long, unless something else was copied meanwhile.
        std::optional<std::chrono::seconds> expiresAfter;
        // Marks the text for clipboard managers as a secret they should not keep.
        bool isSecret = false;
    };

    virtual ~Pasteboard() = default;

    // Replaces whatever the clipboard holds with `text` (UTF-8).
    virtual void copyText(const std::string& text, const Options& options) = 0;
};

}  // namespace tess
