#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "app/InstanceGate.h"

namespace {

// `<test program> --gate-probe <folder> <message>`: one start of the app as far as the gate goes.
// Prints "forwarded", or "first" and then "got <what arrived>" once one message came (at most 30 s).
int gateProbe(int argc, char** argv) {
    if (argc != 4) return 64;
    tess::InstanceGate gate(argv[2]);
    if (gate.forward(argv[3])) {
        std::puts("forwarded");
        return 0;
    }
    QCoreApplication app(argc, argv);
    gate.onOpen = [](const std::string& text) {
        std::printf("got open %s\n", text.c_str());
        QCoreApplication::quit();
    };
    gate.onActivate = [] {
        std::puts("got activate");
        QCoreApplication::quit();
    };
    gate.listen();
    std::puts("first");
    std::fflush(stdout);
    QTimer::singleShot(30000, [] { QCoreApplication::exit(3); });
    return QCoreApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--gate-probe") == 0) return gateProbe(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
