#pragma once

#include <QCoreApplication>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/InstanceGate.h"
#include "tests/notes/TempFolder.h"

namespace tess::testing {

// Processes events until `done` holds or a generous limit passes; returns done().
inline bool spinUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

// A running instance's gate in a private folder, recording what reaches it.
struct ListeningGate {
    TempFolder folder;
    InstanceGate gate{folder.path()};
    std::vector<std::string> received;  // "open <text>" or "activate"
    int dropped = 0;

    ListeningGate() {
        gate.onOpen = [this](const std::string& text) { received.push_back("open " + text); };
        gate.onActivate = [this] { received.push_back("activate"); };
        gate.onDropped = [this] { ++dropped; };
        gate.listen();
    }
    std::size_t events() const { return received.size() + static_cast<std::size_t>(dropped); }
};

}  // namespace tess::testing
