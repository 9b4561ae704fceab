#include "ui/platform/SessionBus.h"

#include <QDBusConnection>
#include <QMetaObject>
#include <QObject>

#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/platform/OriginalBusAddresses.h"
#include "core/store/EffectPool.h"
#include "ui/platform/QtMainThreadExecutor.h"

namespace tess {
namespace {

// Where Qt's accessibility bridge (and every other AT-SPI client) takes the accessibility bus's
// address from, ahead of asking its owner on the session bus.
constexpr const char* kAccessibilityAddressVariable = OriginalBusAddresses::kAccessibilityVariable;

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

std::shared_ptr<Reach> start() {
    auto reach = std::make_shared<Reach>();
    std::stop_source stop;
    try {
        // A bus that answered the probe may still go silent before QtDBus's own Hello, which then
        // holds this thread, and QtDBus's at the exit, for its 25 s: the quit does not wait.
        EffectPool::shared()->submitAbandonable([reach, token = stop.get_token()] { reach->settle(connect(token)); }, stop);
    } catch (const std::logic_error&) {
        reach->settle(false);   // the process is quitting
    }
    return reach;
}

// Made at the first question, from any thread once the application exists.
const std::shared_ptr<Reach>& reach() {
    static const std::shared_ptr<Reach> shared = start();
    return shared;
}

}  // namespace

void SessionBus::turnOffSilentBuses(std::ostream& log) {
    OriginalBusAddresses::ofProcess();   // kept for the programs the process starts
    if (const char* given = std::getenv(kAccessibilityAddressVariable); given != nullptr && *given != '\0') {
        // The bridge connects to this address alone, without the session bus; one the probe
        // cannot reach (turned off already, a bus the library starts) is left as it is.
        const auto answer = SessionBusProbe::askAt(given, kAnswerLimit);
        if (answer != SessionBusProbe::Answer::none && !answers(answer)) turnOffAccessibility(log);
        return;
    }
    const auto heard = SessionBusProbe::askWithAccessibility(kAnswerLimit);
    if (heard.bus == SessionBusProbe::Answer::silent || heard.bus == SessionBusProbe::Answer::missing) {
        ::setenv(OriginalBusAddresses::kSessionVariable, SessionBusProbe::kDisabledAddress, 1);
        log << (heard.bus == SessionBusProbe::Answer::missing
                    ? "tessarin: there is no session bus at the address DBUS_SESSION_BUS_ADDRESS names; going on without it"
                    : "tessarin: the session bus does not answer; going on without it")
            << std::endl;
        return;
    }
    if (heard.bus != SessionBusProbe::Answer::answers) return;   // none there, or a transport only Qt speaks
    // Left to itself, Qt's bridge asks the session bus on the main thread, without a deadline,
    // whether an accessibility bus is there, and then asks that bus's owner: a bus that answered
    // just now may not answer those, and the first window would wait for good. So the bridge is
    // given the accessibility bus's address itself once that bus answered a call, and otherwise
    // an address that fails at once (accessibility off).
    switch (heard.accessibilityBus) {
        case SessionBusProbe::Answer::none:
            ::setenv(kAccessibilityAddressVariable, SessionBusProbe::kDisabledAddress, 1);   // nothing to reach
            return;
        case SessionBusProbe::Answer::answers:
            if (!heard.accessibilityAddress.empty() && answers(SessionBusProbe::askAt(heard.accessibilityAddress, kAnswerLimit))) {
                ::setenv(kAccessibilityAddressVariable, heard.accessibilityAddress.c_str(), 1);
                return;
            }
            break;
        case SessionBusProbe::Answer::silent:
        case SessionBusProbe::Answer::missing:
        case SessionBusProbe::Answer::unknown:
            break;
    }
    turnOffAccessibility(log);
}

bool SessionBus::answers(SessionBusProbe::Answer answer) {
    // A transport the probe does not speak is left to the bus library, which bounds its connect.
    return answer == SessionBusProbe::Answer::answers || answer == SessionBusProbe::Answer::unknown;
}

void SessionBus::turnOffAccessibility(std::ostream& log) {
    ::setenv(kAccessibilityAddressVariable, SessionBusProbe::kDisabledAddress, 1);
    log << "tessarin: the accessibility bus does not answer; going on with accessibility off" << std::endl;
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
