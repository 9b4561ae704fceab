#pragma once

#include <array>
#include <csignal>
#include <functional>
#include <memory>

#include "core/foundation/FileDescriptor.h"

class QSocketNotifier;

namespace tess {

// SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, `kill`, Ctrl+C in a terminal) end the app as
// closing its window does. Taken from the first lines of main, long before there is an event
// loop: the handler only writes a byte to a pipe, which waits there until watch() hands it to the
// loop (or pending() is asked at a point where the start can simply end). SIGHUP and SIGINT that
// came in ignored (`nohup`, a shell's background job) stay ignored; SIGTERM is always taken. Kept
// until the orderly quit is over, so a signal meanwhile changes nothing. One at a time, on the
// main thread.
class QuitSignals {
public:
    static constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

    // Without a pipe (no descriptor left) the signals keep their default and a stderr line says so.
    QuitSignals();
    ~QuitSignals();   // the signals' earlier handling comes back
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // Whether a signal came that no quit has run for yet.
    bool pending() const;
    // Needs a QCoreApplication: from now on `quit` runs on the event loop for each signal, also
    // for one that came before. By default it leaves the event loop with status 0.
    void watch(std::function<void()> quit = leaveEventLoop);

    static void leaveEventLoop();

private:
    explicit QuitSignals(std::array<int, 2> pipe);
    void takeSignals();

    FileDescriptor readEnd_;
    FileDescriptor writeEnd_;
    std::function<void()> quit_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::array<struct sigaction, kSignals.size()> previous_{};
    std::array<bool, kSignals.size()> taken_{};
};

}  // namespace tess
