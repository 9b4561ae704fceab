#pragma once

namespace tess {

// How a notification that arrives while the app is in front is shown.
struct PresentationOptions {
    bool banner = false;
    bool sound = false;
    bool badge = false;

    bool operator==(const PresentationOptions&) const = default;
};

}  // namespace tess
