#pragma once

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace tess {

// Whether the desktop session's message bus answers, asked without a bus library: a bus that
// accepts connections and never answers a message holds every library's first call (QtDBus's,
// GLib's) for the bus's 25 s time-out, on whichever thread makes it. The probe opens the bus's
// socket, authenticates, and makes the first call every client makes (Hello), all within one limit.
// It can ask in the same breath for the accessibility bus's address, which Qt's accessibility
// bridge reads on the main thread before the first window is painted.
class SessionBusProbe {
public:
    enum class Answer {
        answers,   // the bus (or the service asked for) replied
        silent,    // it took the connection and did not reply wholly within the limit, refused it,
                   // or sent what no bus sends
        missing,   // the address names a socket that does not exist, or that nobody listens on
        none,      // no bus is configured (or only one the bus library would start itself); for
                   // the accessibility bus: no one owns its name
        unknown,   // a transport the probe does not speak (tcp, ...): only connecting tells
    };

    struct Answers {
        Answer bus;
        Answer accessibilityBus;   // as the bus's own answer unless the bus answers
        std::string accessibilityAddress;   // what its owner answered, when it answered with one
        // Whether the desktop's accessibility is on: its owner's status says IsEnabled or
        // ScreenReaderEnabled (a screen reader runs). False when it did not answer both.
        bool accessibilityOn = false;
    };

    // The deadline of every wait one probe began (connecting, sending, reading), in order, for a
    // caller that checks the probe waited within one limit, however long each wait took.
    struct Waits {
        std::vector<std::chrono::steady_clock::time_point> deadlines;
    };

    // How long a bus may take to reply before it counts as silent.
    static constexpr std::chrono::milliseconds kAnswerLimit{1000};

    // Asks the session bus, within `limit`; a stop ends the wait early with `silent`.
    static Answer ask(std::chrono::milliseconds limit = kAnswerLimit, std::stop_token stop = {}, Waits* waits = nullptr);

    // Asks the session bus and, on it, the owner of the accessibility bus for that bus's address
    // and its status, all within `limit`. A bus never starts a service for these questions.
    static Answers askWithAccessibility(std::chrono::milliseconds limit = kAnswerLimit, std::stop_token stop = {},
                                        Waits* waits = nullptr);

    // Asks the bus at `address` (a D-Bus address list, such as an accessibility bus's) whether it
    // answers, as ask() does the session bus; `none` for an empty address or one turned off.
    static Answer askAt(std::string_view address, std::chrono::milliseconds limit = kAnswerLimit, std::stop_token stop = {});

    // The socket the session bus listens on, from $DBUS_SESSION_BUS_ADDRESS (its first unix
    // address; an abstract name starts with '\0'), else $XDG_RUNTIME_DIR/bus when that socket
    // exists. Absent when no bus is configured; `unknown` is set when one is, on another transport.
    static std::optional<std::string> socketPath(bool* unknown = nullptr);

    // The first unix socket an address list names (an abstract name starts with '\0'). Absent when
    // it names none; `unknown` is then set when it names a bus on another transport (tcp, ...)
    // rather than none at all (empty, turned off, or one the bus library would start itself).
    static std::optional<std::string> socketOf(std::string_view addresses, bool* unknown = nullptr);

    // The address a process gives its bus libraries to turn a bus off: every connection to it
    // fails at once.
    static constexpr const char* kDisabledAddress = "disabled:";
};

}  // namespace tess
