#pragma once
// The built tessarin run as a user runs it, to its end, while this test's event loop keeps running
// (a gate listening in the test takes a hand-over as a running instance does).

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace tess::testing {

struct ProgramRun {
    int exitCode = -1;   // -1 when it did not end by itself with an exit status
    std::string out;
    std::string err;
    std::chrono::steady_clock::duration took{};
};

// Far from any start, also one with sanitizers on a busy machine: only a hang reaches it.
constexpr std::chrono::seconds kProgramLimit{60};

// Waits for `process` to end, running this test's event loop meanwhile; kills it past the limit.
inline bool awaitEnd(QProcess& process) {
    const auto deadline = std::chrono::steady_clock::now() + kProgramLimit;
    while (process.state() != QProcess::NotRunning && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        process.waitForFinished(10);
    }
    if (process.state() == QProcess::NotRunning) return true;
    process.kill();
    process.waitForFinished();
    return false;
}

// `prepare`, when given, runs in the child just before it becomes tessarin (a signal's handling,
// a descriptor limit).
inline ProgramRun runTessarin(const QStringList& arguments, const QProcessEnvironment& environment,
                              const std::function<void()>& prepare = {}) {
    QProcess process;
    process.setProcessEnvironment(environment);
    if (prepare) process.setChildProcessModifier(prepare);
    const auto started = std::chrono::steady_clock::now();
    process.start(QStringLiteral(TESS_TESSARIN), arguments);
    const bool ended = awaitEnd(process);
    const auto took = std::chrono::steady_clock::now() - started;
    if (!ended) ADD_FAILURE() << "tessarin did not exit";
    return {ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString(), took};
}

// No session bus: nothing to notify, and nothing of the desktop's reaches the run. Its data goes
// under `config` as well.
inline QProcessEnvironment isolated(const std::filesystem::path& runtime, const std::filesystem::path& config) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.string()));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(config.string()));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString((config / "data").string()));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), QString::fromStdString((config / "cache").string()));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/tess-no-bus"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

}  // namespace tess::testing
