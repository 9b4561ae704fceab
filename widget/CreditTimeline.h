#pragma once

#include "widget/CreditEntry.h"

#include <vector>

namespace tess::widget {

// When the host asks again: only "once the last entry's date has passed" is used here.
enum class TimelineReloadPolicy { atEnd };

struct CreditTimeline {
    std::vector<CreditEntry> entries;
    TimelineReloadPolicy policy = TimelineReloadPolicy::atEnd;
};

}  // namespace tess::widget
