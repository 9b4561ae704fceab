#include "app/QuitSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "core/foundation/StderrLine.h"
#include "core/foundation/StderrLog.h"

namespace tess {
namespace {

// The pipe's write end and the thread aside's semaphore: the things a signal handler may reach.
std::atomic<int> quitPipe{-1};
std::atomic<sem_t*> quitSemaphore{nullptr};
static_assert(std::atomic<int>::is_always_lock_free, "read inside a signal handler");
static_assert(std::atomic<sem_t*>::is_always_lock_free, "read inside a signal handler");

// Async-signal-safe: one write, one post, errno as it was.
void onQuitSignal(int) {
    const int saved = errno;
    const int fd = quitPipe.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);   // a full pipe has a quit waiting
    }
    if (sem_t* semaphore = quitSemaphore.load(std::memory_order_relaxed)) ::sem_post(semaphore);
    errno = saved;
}

std::array<int, 2> nonblockingPipe() {
    std::array<int, 2> ends{-1, -1};
    if (::pipe2(ends.data(), O_NONBLOCK | O_CLOEXEC) != 0) {
        StderrLog() << "tessarin: quit signals end the process at once: " << std::strerror(errno) << '\n';
        return {-1, -1};
    }
    return ends;
}

// A parent that ignored a hang-up or an interrupt meant this process to outlive its terminal.
bool leftIgnored(int number, const struct sigaction& inherited) {
    return number != SIGTERM && inherited.sa_handler == SIG_IGN;
}

}  // namespace

void QuitSignals::leaveEventLoop() { QCoreApplication::exit(0); }

QuitSignals::QuitSignals() : QuitSignals(nonblockingPipe()) {}

QuitSignals::QuitSignals(std::array<int, 2> pipe) : readEnd_(pipe[0]), writeEnd_(pipe[1]) {
    if (readEnd_.get() < 0) return;
    ::sem_init(&signalled_, 0, 0);
    aside_ = std::thread([this] { watchFromAside(); });
    quitSemaphore.store(&signalled_);
    quitPipe.store(writeEnd_.get());
    struct sigaction action {};
    action.sa_handler = &onQuitSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        struct sigaction inherited {};
        if (::sigaction(kSignals[i], nullptr, &inherited) != 0 || leftIgnored(kSignals[i], inherited)) continue;
        taken_[i] = ::sigaction(kSignals[i], &action, &previous_[i]) == 0;
    }
}

QuitSignals::~QuitSignals() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (taken_[i]) ::sigaction(kSignals[i], &previous_[i], nullptr);
    }
    if (readEnd_.get() < 0) return;
    quitPipe.store(-1);
    quitSemaphore.store(nullptr);
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    ::sem_post(&signalled_);
    aside_.join();
    ::sem_destroy(&signalled_);
}

bool QuitSignals::quitNow() {
    if (!pending()) return false;
    beginQuit();
    return true;
}

void QuitSignals::setLastResort(std::function<void()> lastResort) {
    std::lock_guard lock(mutex_);
    lastResort_ = std::move(lastResort);
}

void QuitSignals::beginQuit() {
    std::unique_lock lock(mutex_);
    if (phase_ == Phase::abandoned) {
        // The thread aside is ending the process: nothing more is done here.
        lock.unlock();
        for (;;) ::pause();
    }
    phase_ = Phase::quitting;
    changed_.notify_all();
}

// Waits for a signal, then for the main thread to begin the quit; one that does not within
// kGrace is past waiting for.
void QuitSignals::watchFromAside() {
    while (::sem_wait(&signalled_) != 0 && errno == EINTR) {
    }
    std::unique_lock lock(mutex_);
    if (closing_) return;
    if (changed_.wait_for(lock, kGrace, [this] { return closing_ || phase_ != Phase::waiting; })) return;
    phase_ = Phase::abandoned;
    const std::function<void()> lastResort = lastResort_;
    lock.unlock();
    static_assert(kGrace == std::chrono::seconds(5), "the line names the grace");
    // Not through stdio, whose lock the stuck main thread may hold while it waits in a write
    // itself; a stderr that takes nothing now loses the line, not the quit.
    StderrLine::sayWithoutWaiting("tessarin: the quit did not begin within 5 s; ending here\n");
    if (lastResort) lastResort();
    std::_Exit(0);
}

bool QuitSignals::pending() const {
    if (readEnd_.get() < 0) return false;
    pollfd entry{readEnd_.get(), POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0 && (entry.revents & POLLIN) != 0;
}

void QuitSignals::watch(std::function<void()> quit) {
    quit_ = std::move(quit);
    if (readEnd_.get() < 0 || notifier_) return;
    // A byte already in the pipe makes the notifier fire on the loop's first pass.
    notifier_ = std::make_unique<QSocketNotifier>(readEnd_.get(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { takeSignals(); });
}

void QuitSignals::takeSignals() {
    char bytes[64];
    while (::read(readEnd_.get(), bytes, sizeof bytes) > 0) {
    }
    beginQuit();
    if (quit_) quit_();
}

}  // namespace tess
