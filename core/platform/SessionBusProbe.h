#pragma once

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>

namespace tess {

// Whether the desktop session's message bus answers at all, asked without a bus library: a bus
// that accepts connections and never speaks holds every library's first call (QtDBus's, GLib's)
// for the bus's 25 s time-out, on whichever thread makes it. The probe opens the bus's socket,
// starts the authentication the protocol begins with, and waits for any reply.
class SessionBusProbe {
public:
    enum class Answer {
        answers,   // the bus replied
        silent,    // it took the connection and said nothing within the limit, or refused it
        none,      // no bus is configured (or only one the bus library would start itself)
        unknown,   // a transport the probe does not speak (tcp, ...): only connecting tells
    };

    // How long a bus may take to reply before it counts as silent.
    static constexpr std::chrono::milliseconds kAnswerLimit{1000};

    // Asks the session bus, within `limit`; a stop ends the wait early with `silent`.
    static Answer ask(std::chrono::milliseconds limit = kAnswerLimit, std::stop_token stop = {});

    // The socket the session bus listens on, from $DBUS_SESSION_BUS_ADDRESS (its first unix
    // address; an abstract name starts with '\0'), else $XDG_RUNTIME_DIR/bus when that socket
    // exists. Absent when no bus is configured; `unknown` is set when one is, on another transport.
    static std::optional<std::string> socketPath(bool* unknown = nullptr);

    // The address a process gives its bus libraries to turn the session bus off: every connection
    // to it fails at once.
    static constexpr const char* kDisabledAddress = "disabled:";
};

}  // namespace tess
