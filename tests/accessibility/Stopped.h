#pragma once

#include <QtGlobal>

#include <csignal>
#include <fstream>
#include <string>

#include <sys/types.h>

namespace tess::testing {

// The accessibility bus the launcher started: its daemon, the launcher's child.
inline pid_t accessibilityBusDaemon() {
    const std::string launcher = qEnvironmentVariable("TESS_A11Y_LAUNCHER_PID").toStdString();
    std::ifstream children("/proc/" + launcher + "/task/" + launcher + "/children");
    pid_t child = 0;
    children >> child;
    return child;
}

// Stops a process for the scope, as a bus that goes silent without closing.
class Stopped {
public:
    explicit Stopped(pid_t pid) : pid_(pid) { stopped_ = pid_ > 0 && ::kill(pid_, SIGSTOP) == 0; }
    ~Stopped() {
        if (stopped_) ::kill(pid_, SIGCONT);
    }
    Stopped(const Stopped&) = delete;
    Stopped& operator=(const Stopped&) = delete;
    bool stopped() const { return stopped_; }

private:
    pid_t pid_;
    bool stopped_ = false;
};

}  // namespace tess::testing
