#include <QApplication>

#include <chrono>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/CheckCreditsCommand.h"
#include "app/CommandLine.h"
#include "app/InstanceGate.h"
#include "app/TessarinWindow.h"
#include "core/api/PinnedSession.h"
#include "core/store/OrderlyQuit.h"

namespace {

// Work that must finish at quit is a request that may stall up to the transfer's idle limit,
// then a local write.
constexpr auto kQuitLimit = tess::PinnedSession::kIdleTimeout + std::chrono::seconds(5);

}  // namespace

int main(int argc, char* argv[]) {
    const auto command = tess::CommandLine::parse(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    if (!command.ok()) {
        std::cerr << command.error() << std::endl;
        return 2;
    }
    if (command.value().intent == tess::CommandLine::Intent::checkCredits) return tess::runCheckCredits(argc, argv);

    std::optional<tess::InstanceGate> gate;
    try {
        gate.emplace();
        // A second start hands its link over before it costs a window.
        if (gate->forward(command.value().gateMessage())) return 0;
    } catch (const std::exception& error) {
        std::cerr << "tessarin: cannot check for a running tessarin: " << error.what() << std::endl;
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tessarin"));
    int status = 0;
    {
        tess::TessarinWindow window;
        // The root store's handleURL takes the texts here, unchanged.
        const auto handleURL = [](const std::string&) {};
        gate->onOpen = [&](const std::string& text) {
            window.comeForward();
            handleURL(text);
        };
        gate->onActivate = [&] { window.comeForward(); };
        try {
            gate->listen();
        } catch (const std::exception& error) {
            std::cerr << "tessarin: " << error.what() << std::endl;
            return 1;
        }
        window.show();
        if (command.value().url) handleURL(*command.value().url);
        status = QApplication::exec();
    }  // the screens and their stores go first, cancelling their effects
    gate.reset();  // its socket goes while the application still exists
    return tess::quitAfterEffects(status, kQuitLimit);
}
