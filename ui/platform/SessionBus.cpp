#include "ui/platform/SessionBus.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "core/platform/bus/OriginalBusAddresses.h"
#include "core/store/EffectPool.h"
#include "ui/platform/QtMainThreadExecutor.h"

namespace tess {
namespace {

using Clock = std::chrono::steady_clock;

// Where Qt's accessibility bridge (and every other AT-SPI client) takes the accessibility bus's
// address from, ahead of asking its owner on the session bus.
constexpr const char* kAccessibilityAddressVariable = OriginalBusAddresses::kAccessibilityVariable;
// Set (to anything), Qt's bridge is on whatever the desktop's status says.
constexpr const char* kAlwaysOnVariable = "QT_LINUX_ACCESSIBILITY_ALWAYS_ON";

struct Waiter {
    QPointer<QObject> context;
    std::function<void(bool)> then;
};

// What the connecting thread and its askers share, for the life of the process.
struct Reach {
    std::mutex mutex;
    std::condition_variable known;
    std::optional<bool> connected;
    std::vector<Waiter> waiting;   // main-thread askers, answered there
    std::shared_ptr<QtMainThreadExecutor> mainThread = std::make_shared<QtMainThreadExecutor>();

    void settle(bool isConnected) {
        std::vector<Waiter> answered;
        std::shared_ptr<QtMainThreadExecutor> executor;
        {
            std::lock_guard lock(mutex);
            connected = isConnected;
            answered = std::exchange(waiting, {});
            executor = std::exchange(mainThread, nullptr);
        }
        known.notify_all();
        executor->post([answered = std::move(answered), isConnected] {
            for (const Waiter& waiter : answered) {
                if (waiter.context) waiter.then(isConnected);
            }
        });
    }
};

std::chrono::milliseconds leftUntil(Clock::time_point deadline) {
    return std::max(std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()), std::chrono::milliseconds(0));
}

bool connect(const std::stop_token& stop) {
    switch (SessionBusProbe::ask(SessionBus::kAnswerLimit, stop)) {
        case SessionBusProbe::Answer::none:
        case SessionBusProbe::Answer::silent:
        case SessionBusProbe::Answer::missing:
            return false;
        case SessionBusProbe::Answer::answers:
        case SessionBusProbe::Answer::unknown:
            break;
    }
    return QDBusConnection::sessionBus().isConnected();
}

void beginConnecting(const std::shared_ptr<Reach>& reach) {
    std::stop_source stop;
    try {
        // A bus that answered the probe may still go silent before QtDBus's own Hello, which then
        // holds this thread, and QtDBus's at the exit, for its 25 s: the quit does not wait.
        EffectPool::shared()->submitAbandonable([reach, token = stop.get_token()] { reach->settle(connect(token)); }, stop);
    } catch (const std::logic_error&) {
        reach->settle(false);   // the process is quitting
    }
}

// QtDBus connects every connection on one thread of its own, which a bus that goes silent in the
// middle of a connect holds for 25 s, and Qt's accessibility bridge connects through it on the
// main thread as the first window is made: the bridge is made first (asking whether accessibility
// is on makes it), and connects to what it was given before the session bus's connect can begin.
std::shared_ptr<Reach> start() {
    auto reach = std::make_shared<Reach>();
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
        QAccessible::isActive();
        beginConnecting(reach);
    } else {
        reach->mainThread->post([reach] {
            QAccessible::isActive();
            beginConnecting(reach);
        });
    }
    return reach;
}

// Made at the first question, from any thread once the application exists.
const std::shared_ptr<Reach>& reach() {
    static const std::shared_ptr<Reach> shared = start();
    return shared;
}

}  // namespace

std::unique_ptr<BusRelay> SessionBus::turnOffSilentBuses(std::ostream& log, SessionBusProbe::Waits* waits) {
    return checkBuses(log, {}, waits).relay;
}

SessionBus::Checked SessionBus::checkBuses(std::ostream& log, std::function<void(BusRelay::Cut)> whenCut, SessionBusProbe::Waits* waits,
                                           std::function<void()> whenBack) {
    OriginalBusAddresses::ofProcess();   // kept for the programs the process starts
    // One limit for every question before the window: the session bus's, the accessibility bus
    // owner's, and the accessibility bus's own.
    const auto deadline = Clock::now() + kAnswerLimit;
    if (const char* given = std::getenv(kAccessibilityAddressVariable); given != nullptr && *given != '\0') {
        // The bridge connects to this address alone, without the session bus, and takes itself
        // to be on, as Qt's bridge does with a bus named this way.
        if (std::string_view(given) == SessionBusProbe::kDisabledAddress) return {};
        auto relay = relayAccessibility(given, deadline, log, std::move(whenCut), std::move(whenBack), waits);
        const bool relayed = relay != nullptr;
        return {std::move(relay), relayed, false};
    }
    const auto heard = SessionBusProbe::askWithAccessibility(leftUntil(deadline), {}, waits);
    if (heard.bus == SessionBusProbe::Answer::silent || heard.bus == SessionBusProbe::Answer::missing) {
        ::setenv(OriginalBusAddresses::kSessionVariable, SessionBusProbe::kDisabledAddress, 1);
        log << (heard.bus == SessionBusProbe::Answer::missing
                    ? "tessarin: there is no session bus at the address DBUS_SESSION_BUS_ADDRESS names; going on without it"
                    : "tessarin: the session bus does not answer; going on without it")
            << std::endl;
        return {};
    }
    // Left to itself, Qt's bridge asks the session bus on the main thread, without a deadline,
    // whether an accessibility bus is there, and then connects to that bus: either may not answer,
    // and the first window would wait for good. So the bridge never asks the session bus: it is
    // given a relay to the accessibility bus that the check itself connected to, or an address
    // that fails at once (accessibility off).
    ::setenv(kAccessibilityAddressVariable, SessionBusProbe::kDisabledAddress, 1);
    if (heard.bus == SessionBusProbe::Answer::unknown) {
        log << "tessarin: the session bus cannot be checked; going on with accessibility off" << std::endl;
        return {};
    }
    if (heard.bus != SessionBusProbe::Answer::answers || heard.accessibilityBus == SessionBusProbe::Answer::none) {
        return {};   // no bus, or no accessibility bus on it: nothing to reach
    }
    std::unique_ptr<BusRelay> relay;
    if (heard.accessibilityBus == SessionBusProbe::Answer::answers && !heard.accessibilityAddress.empty()) {
        relay = relayAccessibility(heard.accessibilityAddress, deadline, log, std::move(whenCut), std::move(whenBack), waits);
    } else {
        // Its owner did not answer, or gave no address: it is asked again later.
        relay = relayLater(log, std::move(whenCut), std::move(whenBack));
    }
    const bool on = relay != nullptr && (heard.accessibilityOn || std::getenv(kAlwaysOnVariable) != nullptr);
    return {std::move(relay), on, true};
}

std::unique_ptr<BusRelay> SessionBus::relayAccessibility(const std::string& address, Clock::time_point deadline,
                                                         std::ostream& log, std::function<void(BusRelay::Cut)> whenCut,
                                                         std::function<void()> whenBack, SessionBusProbe::Waits* waits) {
    const auto socket = SessionBusProbe::socketOf(address);
    if (!socket) {
        // Another transport, or a bus the bus library would start itself: only connecting tells.
        turnOffAccessibility(log, "cannot be checked");
        return nullptr;
    }
    if (waits != nullptr) waits->deadlines.push_back(deadline);
    auto relay = BusRelay::open(*socket, deadline, kBridgeCallLimit, whenCut, whenBack);
    if (!relay) return relayLater(log, std::move(whenCut), std::move(whenBack));
    ::setenv(kAccessibilityAddressVariable, relay->address().c_str(), 1);
    return relay;
}

std::unique_ptr<BusRelay> SessionBus::relayLater(std::ostream& log, std::function<void(BusRelay::Cut)> whenCut,
                                                 std::function<void()> whenBack) {
    auto relay = BusRelay::withoutBus(kBridgeCallLimit, std::move(whenCut), std::move(whenBack));
    if (!relay) {
        turnOffAccessibility(log, "does not answer");
        return nullptr;
    }
    ::setenv(kAccessibilityAddressVariable, relay->address().c_str(), 1);
    log << "tessarin: the accessibility bus does not answer; will look for it again" << std::endl;
    return relay;
}

void SessionBus::turnOffAccessibility(std::ostream& log, const char* why) {
    ::setenv(kAccessibilityAddressVariable, SessionBusProbe::kDisabledAddress, 1);
    log << "tessarin: the accessibility bus " << why << "; going on with accessibility off" << std::endl;
}

void SessionBus::whenKnown(QObject* context, std::function<void(bool)> then) {
    Reach& shared = *reach();
    std::unique_lock lock(shared.mutex);
    if (!shared.connected) {
        shared.waiting.push_back(Waiter{context, std::move(then)});
        return;
    }
    const bool connected = *shared.connected;
    lock.unlock();
    QMetaObject::invokeMethod(context, [then = std::move(then), connected] { then(connected); }, Qt::QueuedConnection);
}

bool SessionBus::connectedWithin(std::chrono::milliseconds limit) {
    Reach& shared = *reach();
    std::unique_lock lock(shared.mutex);
    shared.known.wait_for(lock, limit, [&] { return shared.connected.has_value(); });
    return shared.connected.value_or(false);
}

}  // namespace tess
