#pragma once

#include <QPointer>

#include <chrono>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "core/platform/bus/BusRelay.h"
#include "core/platform/bus/SessionBusProbe.h"

class QObject;

namespace tess {

// The desktop session's message bus, reached without the main thread ever waiting for it.
// Connecting blocks until the bus answers (QtDBus's first call waits up to 25 s for a bus that
// accepts connections and never speaks, and every later caller waits behind it), so the process
// connects once, on an effect thread, after SessionBusProbe found a bus that answers within
// about a second. Once it is known to be connected, QDBusConnection::sessionBus() returns at once
// on any thread; until then, and for good when it is not, callers go without it.
// A bus that answered the probe and then went silent holds the connecting thread, and QtDBus's
// own at the exit, for that time-out: the quit does not wait for it (EffectPool::submitAbandonable).
// Qt's accessibility bridge connects through that same QtDBus thread on the main thread, so it is
// made, and connects, before the connect begins.
class SessionBus {
public:
    SessionBus() = delete;

    static constexpr std::chrono::milliseconds kAnswerLimit = SessionBusProbe::kAnswerLimit;
    // The same limit for one call once connected (QtDBus takes whole milliseconds): a working bus,
    // and a service on it, answers within it; one that has not by then is not waited for.
    static constexpr int kCallLimitMs = static_cast<int>(kAnswerLimit.count());

    // How long the accessibility bus may stay silent while a call of Qt's accessibility bridge
    // waits before that call, and every call until the bus speaks again, ends with an error: with
    // the checks before the window (kAnswerLimit in all), no silent bus adds more than about 1.5 s
    // to the first window, whose bridge waits for its calls on the main thread. A call to a peer
    // on a bus that speaks waits BusRelay::kLateCalls times as long, once per hung peer.
    static constexpr std::chrono::milliseconds kBridgeCallLimit{250};

    // Before the QApplication is made, within kAnswerLimit in all: a session bus that does not
    // answer is turned off for this process (every connection to it then fails at once). Qt's
    // accessibility bridge, which is made on the main thread before the first paint and waits
    // there for its bus calls without a deadline, never asks the session bus itself: it is given a
    // relay (BusRelay) to the accessibility bus, on the connection the check made and saw answer.
    // An accessibility bus that is there to ask for (its owner is on the session bus, or the
    // environment named it on a local socket) but does not answer, or is not there, still gets a
    // relay, without a bus (BusRelay::withoutBus), for the bus to be looked for again
    // (AccessibilityReturn). The bridge is otherwise turned off: no owner, a session bus that does
    // not answer, a bus on a transport the check does not speak. What is turned off or looked for
    // later is said in one line on `log`, as is an address with no bus there or one that cannot be
    // checked. The addresses as they were are kept (OriginalBusAddresses). Returns the relay, to
    // be kept while the application lives (null with accessibility off). `waits`, when given, gets
    // the deadline of every wait begun: the probe's and the relay's connect to the accessibility bus.
    [[nodiscard]] static std::unique_ptr<BusRelay> turnOffSilentBuses(std::ostream& log,
                                                                      SessionBusProbe::Waits* waits = nullptr);

    struct Checked {
        std::unique_ptr<BusRelay> relay;   // null with accessibility off; cut while no bus answered yet
        // The desktop's accessibility is on (its status, read within the same limit), the bridge
        // is asked to be on always (QT_LINUX_ACCESSIBILITY_ALWAYS_ON), or the environment named
        // the accessibility bus, as Qt's own bridge reads that.
        bool accessibilityOn = false;
        // Whether the status is to be read again once the session bus is connected: the
        // accessibility bus's owner is on it (it may not have answered the check).
        bool statusRead = false;
    };
    // As turnOffSilentBuses(), and whether the bridge is to be on; `whenCut` runs on the relay's
    // thread each time the relay cuts the accessibility bus off (it closed, or sent what no bus
    // sends), `whenBack` each time another bus took its place (BusRelay::reconnect).
    [[nodiscard]] static Checked checkBuses(std::ostream& log, std::function<void(BusRelay::Cut)> whenCut = {},
                                            SessionBusProbe::Waits* waits = nullptr, std::function<void()> whenBack = {});

    // Main thread: calls `then` through the event loop once it is known whether the bus is
    // connected (the first call starts connecting). Nothing once `context` is gone.
    static void whenKnown(QObject* context, std::function<void(bool connected)> then);

    // Any thread but the main one: whether the bus is connected, waiting at most `limit` to know.
    static bool connectedWithin(std::chrono::milliseconds limit);

private:
    static std::unique_ptr<BusRelay> relayAccessibility(const std::string& address,
                                                        std::chrono::steady_clock::time_point deadline, std::ostream& log,
                                                        std::function<void(BusRelay::Cut)> whenCut, std::function<void()> whenBack,
                                                        SessionBusProbe::Waits* waits);
    static std::unique_ptr<BusRelay> relayLater(std::ostream& log, std::function<void(BusRelay::Cut)> whenCut,
                                                std::function<void()> whenBack);
    static void turnOffAccessibility(std::ostream& log, const char* why);
};

}  // namespace tess
