#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>

#include <unistd.h>

#include <sys/resource.h>

#include "app/InstanceGate.h"
#include "app/QuitSignals.h"
#include "core/store/EffectPool.h"
#include "core/store/MustFinish.h"

namespace {

using Clock = std::chrono::steady_clock;

// `<test program> --gate-probe <folder> <message> [<descriptor limit>]`: one start of the app as
// far as the gate goes. Prints "forwarded" or "no answer", or "first" and then "got <what
// arrived>" once one message came (at most 60 s). With a limit, the first start listens with no
// more descriptors than that and then also prints "tries <n> wall <ms>": how many times it found
// a connection and no descriptor for it, and its clock time from listening to the message.
int gateProbe(int argc, char** argv) {
    if (argc != 4 && argc != 5) return 64;
    tess::InstanceGate gate(argv[2]);
    switch (gate.forward(argv[3])) {
        case tess::InstanceGate::Forwarded::handedOver:
            std::puts("forwarded");
            return 0;
        case tess::InstanceGate::Forwarded::noAnswer:
            std::puts("no answer");
            return 1;
        case tess::InstanceGate::Forwarded::nobodyListens:
            break;
    }
    QCoreApplication app(argc, argv);
    const bool limited = argc == 5;
    Clock::time_point started;
    const auto got = [&](const std::string& what) {
        std::printf("got %s\n", what.c_str());
        if (limited) {
            const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
            std::printf("tries %llu wall %lld\n", static_cast<unsigned long long>(gate.acceptsWithoutDescriptor()),
                        static_cast<long long>(wall.count()));
        }
        QCoreApplication::quit();
    };
    gate.onOpen = [&](const std::string& text) { got("open " + text); };
    gate.onActivate = [&] { got("activate"); };
    gate.listen();
    if (limited) {
        const rlimit limit{std::strtoul(argv[4], nullptr, 10), std::strtoul(argv[4], nullptr, 10)};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return 65;
        started = Clock::now();
    }
    std::puts("first");
    std::fflush(stdout);
    QTimer::singleShot(60000, [] { QCoreApplication::exit(3); });
    return QCoreApplication::exec();
}

// `<test program> --stuck-main <ms>`: a start whose main thread is stuck for good once it takes
// quit signals, while work that must finish runs for <ms> (0: none) on an effect thread. Prints
// "stuck", and "finished" when that work ends.
int stuckMain(char** argv) {
    tess::QuitSignals quitSignals;
    quitSignals.setLastResort([] { tess::EffectPool::shared()->waitForFinishing(std::chrono::seconds(60)); });
    const auto finishing = std::chrono::milliseconds(std::strtol(argv[2], nullptr, 10));
    if (finishing.count() > 0) {
        std::promise<void> begun;
        tess::EffectPool::shared()->submit([finishing, &begun] {
            const auto mustFinish = tess::MustFinish::carryOn();
            begun.set_value();
            std::this_thread::sleep_for(finishing);
            std::puts("finished");
            std::fflush(stdout);
        });
        begun.get_future().wait();
    }
    std::puts("stuck");
    std::fflush(stdout);
    for (;;) ::pause();   // a handler's return does not free it
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--gate-probe") == 0) return gateProbe(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--stuck-main") == 0) return stuckMain(argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
