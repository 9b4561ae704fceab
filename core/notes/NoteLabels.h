#pragma once

#include <cstdint>
#include <string>

#include "core/models/LocalNote.h"

namespace tess {

// Texts the note screens derive from service and history records.

// maxViews minus viewCount in decimal digits (negative when more views were used than allowed);
// "—" when the difference does not fit in 64 bits.
std::string viewsLeftText(std::int64_t maxViews, std::int64_t viewCount);

// viewsLeftText followed by " views remaining".
std::string viewsRemainingText(std::int64_t maxViews, std::int64_t viewCount);

// "Max 1 view", "Max 2 views", "Max 0 views".
std::string maxViewsText(std::int64_t maxViews);

// The note's title, or "Untitled Note" when it has none (an empty title stays empty).
std::string historyTitle(const LocalNote& note);

}  // namespace tess
