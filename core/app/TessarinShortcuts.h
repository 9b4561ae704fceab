#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tess {

// One spoken or typed phrase: text before the application's name and text after it.
struct ShortcutPhrase {
    std::string before;
    std::string after;

    std::string text(std::string_view applicationName) const { return before + std::string(applicationName) + after; }
    bool operator==(const ShortcutPhrase&) const = default;
};

// One published shortcut. `actionId` names it on the command line (--intent=<id>) and in the
// desktop entry's actions.
struct AppShortcut {
    std::string actionId;
    std::string intentTitle;
    std::vector<ShortcutPhrase> phrases;
    std::string shortTitle;
    std::string systemImageName;

    bool operator==(const AppShortcut&) const = default;
};

// The shortcuts the app publishes: create, then check credits.
struct TessarinShortcuts {
    TessarinShortcuts() = delete;

    static constexpr std::string_view kApplicationName = "Tessarin";
    static constexpr std::string_view kCreateNote = "create-note";
    static constexpr std::string_view kCheckCredits = "check-credits";

    static std::vector<AppShortcut> appShortcuts();
};

}  // namespace tess
