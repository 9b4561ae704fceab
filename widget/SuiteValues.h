#pragma once

#include <QString>

#include <cstdint>

namespace tess::widget {

// What the app keeps in the settings suite it shares with the widget.
struct SuiteValues {
    std::int64_t credits = 0;
    QString username;

    bool operator==(const SuiteValues&) const = default;
};

}  // namespace tess::widget
