// A process that quits the way the app does while a note creation is under way.
//   quit_child <origin> <root PEM file> <pinned SPKI digest> <data folder>
// It starts creating a note, waits for "quit" on stdin, drops its store (cancelling the effect),
// prints "cancelled" and ends with the app's orderly quit. Exit status 0 when no thread besides
// those that ran at start is left when main returns.

#include "core/api/APIClient.h"
#include "core/api/PinnedSession.h"
#include "core/crypto/CryptoEngine.h"
#include "core/foundation/Clock.h"
#include "core/notes/NoteComposeFeature.h"
#include "core/notes/NoteHistoryClient.h"
#include "core/store/ManualExecutor.h"
#include "core/store/OrderlyQuit.h"
#include "core/store/Store.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>

namespace {

std::size_t threadsRunning() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 5) {
        std::fputs("usage: quit_child <origin> <root PEM file> <pin> <data folder>\n", stderr);
        return 2;
    }
    const std::size_t threadsAtStart = threadsRunning();
    {
        using Feature = tess::NoteComposeFeature;
        auto session = std::make_shared<tess::PinnedSession>("localhost", std::vector<std::string>{argv[3]},
                                                             readFile(argv[2]));
        tess::Dependencies deps = tess::Dependencies::live();
        deps.set(tess::APIClient::makeLive(argv[1], session));
        deps.set(tess::NoteHistoryClient::live(argv[4]));
        auto executor = std::make_shared<tess::ManualExecutor>();
        Feature::State start;
        start.content = "the only copy of this secret";
        tess::Store<Feature::State, Feature::Action> store(start, &Feature::reduce, deps, executor);
        store.send(Feature::CreateTapped{});
        std::string line;
        if (!std::getline(std::cin, line) || line != "quit") return 2;
    }
    std::cout << "cancelled" << std::endl;
    const int status = tess::quitAfterEffects(0, tess::PinnedSession::kIdleTimeout);
    return threadsRunning() == threadsAtStart ? status : 3;
}
