#pragma once

#include <array>
#include <csignal>
#include <functional>
#include <memory>

#include "core/foundation/FileDescriptor.h"

class QSocketNotifier;

namespace tess {

// SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, `kill`, Ctrl+C in a terminal) end the app as
// closing its window does: `quit` runs on the event loop, and the orderly quit after exec() lets
// must-finish work end. The handler only writes a byte to a pipe the event loop watches. Kept from
// before exec() until the orderly quit is over, so a signal meanwhile is taken and changes
// nothing. One at a time, on the main thread, with a QCoreApplication.
class QuitSignals {
public:
    static constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

    // By default leaves the event loop with status 0. Without a pipe (no descriptor left) the
    // signals keep their default and a stderr line says so.
    explicit QuitSignals(std::function<void()> quit = leaveEventLoop);
    ~QuitSignals();   // the signals' earlier handling comes back
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    static void leaveEventLoop();

private:
    QuitSignals(std::array<int, 2> pipe, std::function<void()> quit);
    void takeSignals();

    FileDescriptor readEnd_;
    FileDescriptor writeEnd_;
    std::function<void()> quit_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::array<struct sigaction, kSignals.size()> previous_{};
    bool installed_ = false;
};

}  // namespace tess
