#include "core/app/CheckCreditsIntent.h"

namespace tess {

CheckCreditsIntent::Result CheckCreditsIntent::perform(const std::function<std::optional<std::int64_t>()>& readCredits) {
    const std::int64_t count = readCredits().value_or(0);
    return Result{count, dialog(count)};
}

std::string CheckCreditsIntent::dialog(std::int64_t count) {
    // std::to_string never groups digits, whatever the locale.
    return "You have " + std::to_string(count) + " Tessarin " + (count == 1 ? "credit" : "credits") + ".";
}

}  // namespace tess
