#include "core/app/TessarinShortcuts.h"

#include "core/app/CheckCreditsIntent.h"
#include "core/app/CreateTessarinIntent.h"

namespace tess {

std::vector<AppShortcut> TessarinShortcuts::appShortcuts() {
    return {
        AppShortcut{std::string(kCreateNote),
                    std::string(CreateTessarinIntent::kTitle),
                    {{"Create a ", ""}, {"New ", ""}, {"New note in ", ""}},
                    "New Tessarin",
                    "plus.circle.fill"},
        AppShortcut{std::string(kCheckCredits),
                    std::string(CheckCreditsIntent::kTitle),
                    {{"Check my ", " credits"}, {"How many ", " credits do I have"}},
                    "Check Credits",
                    "bolt.circle.fill"},
    };
}

}  // namespace tess
