#include "core/notes/NoteLabels.h"

#include "core/foundation/NumberText.h"
#include "core/foundation/SafeMath.h"

namespace tess {

std::string viewsLeftText(std::int64_t maxViews, std::int64_t viewCount) {
    const auto left = checkedSub(maxViews, viewCount);
    return left ? formatInteger(*left) : std::string("\u2014");
}

std::string viewsRemainingText(std::int64_t maxViews, std::int64_t viewCount) {
    return viewsLeftText(maxViews, viewCount) + " views remaining";
}

std::string maxViewsText(std::int64_t maxViews) {
    return "Max " + formatInteger(maxViews) + (maxViews == 1 ? " view" : " views");
}

std::string historyTitle(const LocalNote& note) {
    return note.title ? *note.title : std::string("Untitled Note");
}

}  // namespace tess
