// Whole-process situations the tests drive from outside:
//
//   tess_helper quit-during-creation <origin> <root PEM file> <pin> <data folder>
//     Starts creating a note, waits for "quit" on stdin, drops its store (cancelling the effect),
//     prints "cancelled" and ends with the app's orderly quit. Exit status 3 when an effect
//     thread is left when main returns (under TSan, a thread not joined is reported as well).
//   tess_helper quit-during-stream-creation <origin> <root PEM file> <pin> <data folder> <in-flight|received>
//     Starts creating a stream from the streams tab. With "received" it waits until the reply is
//     on its way to the main thread, which never takes it, and prints "received". Then as above:
//     waits for "quit", drops its store, prints "cancelled" and quits in order.
//   tess_helper one-request <url> <root PEM file> <pin>
//     Sends one GET through a pinned session for localhost and prints the status.

#include "core/api/APIClient.h"
#include "core/api/PinnedSession.h"
#include "core/api/TransportError.h"
#include "core/notes/NoteComposeFeature.h"
#include "core/notes/NoteHistoryClient.h"
#include "core/store/ManualExecutor.h"
#include "core/store/OrderlyQuit.h"
#include "core/store/Store.h"
#include "core/streams/StreamHistoryClient.h"
#include "core/streams/StreamsTabFeature.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::shared_ptr<tess::PinnedSession> sessionFor(const char* rootPemFile, const char* pin) {
    return std::make_shared<tess::PinnedSession>("localhost", std::vector<std::string>{pin}, readFile(rootPemFile));
}

// Once the stores are gone: the app's orderly quit, and status 3 when an effect thread is left.
int quitAfterStores() {
    std::cout << "cancelled" << std::endl;
    const int status = tess::quitAfterEffects(0, tess::PinnedSession::kIdleTimeout);
    return tess::EffectPool::shared()->threadCount() == 0 ? status : 3;
}

int quitDuringCreation(char* argv[]) {
    {
        using Feature = tess::NoteComposeFeature;
        tess::Dependencies deps = tess::Dependencies::live();
        deps.set(tess::APIClient::makeLive(argv[0], sessionFor(argv[1], argv[2])));
        deps.set(tess::NoteHistoryClient::live(argv[3]));
        auto executor = std::make_shared<tess::ManualExecutor>();
        Feature::State start;
        start.content = "the only copy of this secret";
        tess::Store<Feature::State, Feature::Action> store(start, &Feature::reduce, deps, executor);
        store.send(Feature::CreateTapped{});
        std::string line;
        if (!std::getline(std::cin, line) || line != "quit") return 2;
    }
    return quitAfterStores();
}

// Waits, bounded, until something is queued for the main thread.
bool awaitPosted(const tess::ManualExecutor& executor) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (executor.pendingCount() == 0) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

int quitDuringStreamCreation(char* argv[]) {
    const std::string_view when = argv[4];
    if (when != "in-flight" && when != "received") return 2;
    {
        using Feature = tess::StreamsTabFeature;
        tess::Dependencies deps = tess::Dependencies::live();
        deps.set(tess::APIClient::makeLive(argv[0], sessionFor(argv[1], argv[2])));
        deps.set(tess::StreamHistoryClient::live(argv[3]));
        auto executor = std::make_shared<tess::ManualExecutor>();
        tess::Store<Feature::State, Feature::Action> store(Feature::State{}, &Feature::reduce, deps, executor);
        store.send(Feature::StreamCreate{tess::StreamCreateFeature::CreateTapped{}});
        if (when == "received") {
            if (!awaitPosted(*executor)) return 2;
            std::cout << "received" << std::endl;
        }
        std::string line;
        if (!std::getline(std::cin, line) || line != "quit") return 2;
    }
    return quitAfterStores();
}

int oneRequest(char* argv[]) {
    tess::HttpRequest request;
    request.url = argv[0];
    try {
        const auto reply = sessionFor(argv[1], argv[2])->data(request, {});
        std::cout << reply.status.value_or(0) << std::endl;
    } catch (const tess::TransportError& error) {
        std::cout << error << std::endl;
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "quit-during-creation" && argc == 6) return quitDuringCreation(argv + 2);
    if (mode == "quit-during-stream-creation" && argc == 7) return quitDuringStreamCreation(argv + 2);
    if (mode == "one-request" && argc == 5) return oneRequest(argv + 2);
    std::fputs("usage: tess_helper quit-during-creation <origin> <root PEM> <pin> <folder>\n"
               "       tess_helper quit-during-stream-creation <origin> <root PEM> <pin> <folder> <in-flight|received>\n"
               "       tess_helper one-request <url> <root PEM> <pin>\n", stderr);
    return 2;
}
