#pragma once
// The built tessarin started as the first instance, for a test that signals it or stops it.

#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <sys/stat.h>

#include "tests/shell/GateFixture.h"
#include "tests/shell/ProgramRun.h"

namespace tess::testing {

class RunningTessarin {
public:
    // `prepare`, when given, runs in the child just before it becomes tessarin.
    explicit RunningTessarin(const QProcessEnvironment& environment, const std::function<void()>& prepare = {}) {
        process_.setProcessEnvironment(environment);
        if (prepare) process_.setChildProcessModifier(prepare);
        process_.start(QStringLiteral(TESS_TESSARIN), {});
        started_ = process_.waitForStarted(60000);
    }
    ~RunningTessarin() {
        if (process_.state() == QProcess::NotRunning) return;
        signal(SIGCONT);
        process_.kill();
        process_.waitForFinished();
    }
    RunningTessarin(const RunningTessarin&) = delete;
    RunningTessarin& operator=(const RunningTessarin&) = delete;

    bool started() const { return started_; }
    qint64 processId() const { return process_.processId(); }
    bool running() const { return process_.state() != QProcess::NotRunning; }
    bool signal(int number) const { return running() && ::kill(static_cast<pid_t>(process_.processId()), number) == 0; }

    // Whether it handles `number` itself (after exec, only its own main installs handlers).
    bool catches(int number) const {
        std::ifstream status("/proc/" + std::to_string(process_.processId()) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("SigCgt:")) return (std::stoull(line.substr(7), nullptr, 16) >> (number - 1)) & 1U;
        }
        return false;
    }

    // Until it takes hand-overs: its socket listens in `runtime` and its event loop answers.
    bool awaitTakingHandOvers(const std::filesystem::path& runtime, std::chrono::seconds limit = kProgramLimit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        const auto socket = runtime / "tessarin.socket";
        while (running() && std::chrono::steady_clock::now() < deadline) {
            struct stat info {};
            const bool bound = ::stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
            if (bound && forwardFromAnotherStart(runtime, InstanceGate::activateMessage()) == InstanceGate::Forwarded::handedOver) {
                return true;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return false;
    }

    // Its exit status once it ends by itself; -1 when a signal ended it or it did not end.
    int awaitExit() {
        if (!awaitEnd(process_) || process_.exitStatus() != QProcess::NormalExit) return -1;
        return process_.exitCode();
    }
    // Whether it ended, by itself or by a signal, within `limit`.
    bool endsWithin(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (running() && std::chrono::steady_clock::now() < deadline) process_.waitForFinished(20);
        return !running();
    }
    std::string errors() { return process_.readAllStandardError().toStdString(); }

private:
    QProcess process_;
    bool started_ = false;
};

}  // namespace tess::testing
