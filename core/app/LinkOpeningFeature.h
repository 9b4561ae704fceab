#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <variant>

#include "core/store/Dependencies.h"
#include "core/store/Effect.h"

namespace tess {

// A link handed to the desktop to open. When no program could take it, the link is held until the
// user has read the message that names it (and may copy it from there).
struct LinkOpeningFeature {
    struct State {
        std::optional<std::string> unopened;   // the link no program took; the message shows while set

        bool operator==(const State&) const = default;
    };

    struct Open {
        std::string url;
        bool operator==(const Open&) const = default;
    };
    // What the opener answered: whether a program was started with the link.
    struct Opened {
        std::string url;
        bool handedOn = false;
        bool operator==(const Opened&) const = default;
    };
    // The message was closed.
    struct Dismiss {
        bool operator==(const Dismiss&) const = default;
    };

    using Action = std::variant<Open, Opened, Dismiss>;

    static Effect<Action> reduce(State& state, const Action& action, const Dependencies& deps);
};

std::ostream& operator<<(std::ostream& os, const LinkOpeningFeature::State& state);
std::ostream& operator<<(std::ostream& os, const LinkOpeningFeature::Open& action);
std::ostream& operator<<(std::ostream& os, const LinkOpeningFeature::Opened& action);

}  // namespace tess
