#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/platform/Pasteboard.h"

namespace tess {

// The desktop clipboard. An expiring copy is cleared later only if the clipboard still holds
// exactly that text from that copy: whatever the user copied since is left alone.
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
    struct Copies {
        std::uint64_t latest = 0;
    };

    Scheduler schedule_;
    std::shared_ptr<Copies> copies_ = std::make_shared<Copies>();
};

}  // namespace tess
