#pragma once
#include <chrono>
#include <functional>

#include "core/platform/Pasteboard.h"

namespace tess {

// The desktop clipboard. An expiring copy is cleared later only if the clipboard still holds
// exactly that text from that copy: whatever the user copied since is left alone. The expiry does
// not depend on this object: a secret link is cleared even when the screen that copied it is gone.
class QtPasteboard final : public Pasteboard {
public:
    // Runs a callback on the GUI thread after a delay; tests pass their own to fire it at will.
    using Scheduler = std::function<void(std::chrono::milliseconds, std::function<void()>)>;

    QtPasteboard();
    explicit QtPasteboard(Scheduler scheduler);

    void copyText(const std::string& text, const Options& options) override;

    // MIME type and value that ask clipboard managers not to keep an entry.
    static constexpr const char* kSecretHintType = "x-kde-passwordManagerHint";
    static constexpr const char* kSecretHintValue = "secret";

private:
    Scheduler schedule_;
};

}  // namespace tess
