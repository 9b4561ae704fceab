#pragma once

#include <string>
#include <vector>

namespace tess {

// A kind of notification the app registers, with the buttons offered on it.
struct NotificationCategory {
    std::string identifier;
    std::vector<std::string> actions;

    bool operator==(const NotificationCategory&) const = default;
};

}  // namespace tess
