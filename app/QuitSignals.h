#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <semaphore.h>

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
// Whatever the main thread is stuck in (a library's call without a deadline, a write to a stderr
// nobody reads), a signal still ends the process: a thread aside waits kGrace for the main thread
// to begin the quit, and otherwise says so in a line that never waits (StderrLine), runs the last
// resort (work that must finish gets its time there) and ends the process with 0.
class QuitSignals {
public:
    static constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};
    static constexpr std::chrono::seconds kGrace{5};

    // Without a pipe (no descriptor left) the signals keep their default and a stderr line says so.
    QuitSignals();
    ~QuitSignals();   // the signals' earlier handling comes back
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // Whether a signal came that no quit has run for yet.
    bool pending() const;
    // Main thread: when a signal came, the caller begins the quit (and returns true); the thread
    // aside then leaves the process to it.
    bool quitNow();
    // Main thread: the quit has begun (the event loop ended): signals from now on are left to it.
    void beginQuit();
    // What the thread aside runs before it ends the process with 0, on that thread.
    void setLastResort(std::function<void()> lastResort);
    // Needs a QCoreApplication: from now on `quit` runs on the event loop for each signal, also
    // for one that came before. By default it leaves the event loop with status 0.
    void watch(std::function<void()> quit = leaveEventLoop);

    static void leaveEventLoop();

private:
    enum class Phase { waiting, quitting, abandoned };

    explicit QuitSignals(std::array<int, 2> pipe);
    void takeSignals();
    void watchFromAside();

    FileDescriptor readEnd_;
    FileDescriptor writeEnd_;
    std::function<void()> quit_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::array<struct sigaction, kSignals.size()> previous_{};
    std::array<bool, kSignals.size()> taken_{};

    sem_t signalled_{};   // posted by the handler
    std::mutex mutex_;
    std::condition_variable changed_;
    Phase phase_ = Phase::waiting;
    bool closing_ = false;
    std::function<void()> lastResort_;
    std::thread aside_;
};

}  // namespace tess
