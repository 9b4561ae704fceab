#include <QApplication>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CheckCreditsCommand.h"
#include "app/CommandLine.h"
#include "app/DescriptorLimit.h"
#include "app/InstanceGate.h"
#include "app/PamOwnerAuthenticator.h"
#include "app/QtMessageLines.h"
#include "app/QuitSignals.h"
#include "app/StandardDescriptors.h"
#include "app/TessarinApp.h"
#include "core/api/PinnedSession.h"
#include "core/crypto/CryptoEngine.h"
#include "core/foundation/StderrLine.h"
#include "core/foundation/StderrLog.h"
#include "core/store/EffectPool.h"
#include "core/store/OrderlyQuit.h"
#include "ui/accessibility/SecretKeyFocus.h"
#include "ui/accessibility/SecretTextMask.h"
#include "ui/app/AppLockView.h"
#include "ui/app/QtUserAlert.h"
#include "ui/design/AccessibleControls.h"
#include "ui/platform/AccessibilityReturn.h"
#include "ui/platform/AccessibilitySwitch.h"
#include "ui/platform/FreedesktopNotifications.h"
#include "ui/platform/QSettingsUserDefaults.h"
#include "ui/platform/QtAppGroupDefaults.h"
#include "ui/platform/QtDocumentPicker.h"
#include "ui/platform/QtMainThreadExecutor.h"
#include "ui/platform/QtPlatformServices.h"
#include "ui/platform/QtUrlOpener.h"
#include "ui/platform/QtWidgetCenter.h"
#include "ui/platform/SessionBus.h"
#include "ui/platform/XcbSharedImages.h"

namespace {

// Work that must finish at quit is a request that may stall up to the transfer's idle limit,
// then a local write.
constexpr auto kQuitLimit = tess::PinnedSession::kIdleTimeout + std::chrono::seconds(5);

// The live forms of everything the features reach; the push delegate's token source is added by
// the app. The service client and the sign-out are the registry's own live values, made at their
// first use: the TLS library starts after the first window, not before it.
tess::ShellContext liveContext() {
    tess::Dependencies deps = tess::Dependencies::live();
    deps.set(tess::CryptoEngine::live());
    deps.set(tess::qSettingsUserDefaults());
    deps.set(tess::QtUserAlert::client());
    deps.set(tess::QtAppGroupDefaults::client());
    deps.set(tess::QtWidgetCenter::client());
    deps.set(tess::QtUrlOpener::client());
    return tess::ShellContext{std::move(deps), std::make_shared<tess::QtMainThreadExecutor>(), tess::qtPlatformServices(),
                              std::make_shared<tess::QtDocumentPicker>()};
}

// A start that goes no further: the link goes back to the user, who gave it here and would
// otherwise lose it.
TESS_NO_VPTR_CHECK int giveBack(const tess::CommandLine& command) {
    if (command.url) tess::StderrLog() << "tessarin: the link it was not given: " << *command.url << '\n';
    return 1;
}

// A running instance that did not take the message.
TESS_NO_VPTR_CHECK int notTaken(const tess::CommandLine& command) {
    tess::StderrLog() << "tessarin is already running but does not answer\n";
    return giveBack(command);
}

TESS_NO_VPTR_CHECK int tooFewDescriptors(const tess::CommandLine& command, int free) {
    tess::StderrLog log;
    tess::DescriptorLimit::sayTooFew(log, free);
    return giveBack(command);
}

}  // namespace

int main(int argc, char* argv[]) {
    // Before anything is opened: a standard descriptor left closed would be taken by the next file.
    if (!tess::StandardDescriptors::openClosedOnNull()) return 1;
    tess::QtMessageLines::install();
    const auto command = tess::CommandLine::parse(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    if (!command.ok()) {
        tess::StderrLog() << command.error() << '\n';
        return 2;
    }
    // Counted while nothing is made. Too few would end a start inside Qt or GLib; a later start
    // hands its link over with a few, so that floor comes once no instance took it.
    using tess::DescriptorLimit;
    const int free = DescriptorLimit::raiseAndCountFree(DescriptorLimit::kStartFloor);
    if (command.value().intent == tess::CommandLine::Intent::checkCredits) {
        if (free < DescriptorLimit::kStartFloor) return tooFewDescriptors(command.value(), free);
        return tess::runCheckCredits(argc, argv);
    }
    if (free < DescriptorLimit::kHandOverFloor) return tooFewDescriptors(command.value(), free);

    // A logout, a shutdown or `kill` quits as closing the window does, from here to the end: a
    // signal before there is an event loop waits for the next point where the start can end, and
    // one the main thread does not begin to quit for is ended from aside.
    tess::QuitSignals quitSignals;
    std::optional<tess::InstanceGate> gate;
    try {
        gate.emplace();
        // A second start hands its link over before it costs a window.
        switch (gate->forward(command.value().gateMessage())) {
            case tess::InstanceGate::Forwarded::handedOver:
                return 0;
            case tess::InstanceGate::Forwarded::noAnswer:
                return notTaken(command.value());
            case tess::InstanceGate::Forwarded::nobodyListens:
                break;
        }
    } catch (const std::exception& error) {
        tess::StderrLog() << "tessarin: cannot check for a running tessarin: " << error.what() << '\n';
        return giveBack(command.value());
    }
    if (free < DescriptorLimit::kStartFloor) return tooFewDescriptors(command.value(), free);

    // An end from aside lets go of work that waits for a person, as the orderly quit does, gives
    // work that must finish its time, and takes the socket this start may make with it (the gate
    // stays until then).
    quitSignals.setLastResort([&gate = *gate] {
        const auto pool = tess::EffectPool::shared();
        pool->announceQuit();
        pool->waitForFinishing(kQuitLimit);
        gate.removeSocket();
    });
    if (quitSignals.quitNow()) return 0;   // nothing begun yet that needs an orderly end
    // A bus or accessibility bus that never answers would hold the first window for its time-out;
    // the accessibility bridge talks through the relay this keeps for as long as the app lives,
    // with or without a bus behind it.
    tess::StderrLog busLog;
    const auto cuts = std::make_shared<tess::AccessibilityReturn::Notice>();
    const auto reachedBefore = std::make_shared<std::atomic<bool>>(false);
    const auto buses = tess::SessionBus::checkBuses(
        busLog,
        [cuts, reachedBefore](tess::BusRelay::Cut cut) {
            const std::string line = std::string("tessarin: ") + tess::BusRelay::describe(cut) + "; assistive tools no longer reach the app\n";
            tess::StderrLine::sayWithoutWaiting(line);
            *reachedBefore = true;
            cuts->cut();
        },
        nullptr,
        [reachedBefore] {
            tess::StderrLine::sayWithoutWaiting(*reachedBefore
                                                    ? "tessarin: the accessibility bus is back; assistive tools reach the app again\n"
                                                    : "tessarin: the accessibility bus answers; assistive tools reach the app\n");
        });
    if (quitSignals.quitNow()) return 0;
    tess::XcbSharedImages::turnOffUnlessChosen();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tessarin"));
    tess::AccessibleControls::install();
    // Before the first window: no password field's text reaches the bridge.
    tess::SecretTextMask::install();
    // The bridge is made here, on the relay, and on where the desktop's is.
    std::optional<tess::AccessibilitySwitch> accessibility;
    // A bus that closes, or did not answer at the start, is looked for again, and the app
    // registered on the one found.
    std::optional<tess::AccessibilityReturn> accessibilityReturn;
    // No character typed into a password field leaves in the bridge's key events.
    std::optional<tess::SecretKeyFocus> secretKeys;
    if (buses.relay) {
        secretKeys.emplace(buses.relay->secretKeys());
        accessibilityReturn.emplace(*buses.relay, cuts);
        accessibility.emplace(buses.accessibilityOn, buses.statusRead, [&accessibilityReturn] { accessibilityReturn->statusHeard(); });
    }
    int status = 0;
    {
        tess::FreedesktopNotifications notifications;
        tess::PamOwnerAuthenticator authenticator;
        tess::TessarinApp tessarin(liveContext(), authenticator, notifications);
        authenticator.setPromptAnchor([&tessarin]() -> QWidget* { return tessarin.lock().lockView(); });
        try {
            tessarin.listen(*gate);
        } catch (const std::exception& error) {
            tess::StderrLog() << "tessarin: " << error.what() << '\n';
            return giveBack(command.value());
        }
        // A signal that came meanwhile quits on the loop's first pass, through the orderly quit.
        quitSignals.watch();
        if (!quitSignals.pending()) {
            tessarin.show();
            if (command.value().url) tessarin.handleURL(*command.value().url);
        }
        status = QApplication::exec();
        quitSignals.beginQuit();
    }  // the screens and their stores go first, cancelling their effects
    gate.reset();  // its socket goes while the application still exists
    return tess::quitAfterEffects(status, kQuitLimit);
}
