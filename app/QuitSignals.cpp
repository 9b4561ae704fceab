#include "app/QuitSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iostream>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace tess {
namespace {

// The pipe's write end for the handler: the one thing a signal handler may reach.
std::atomic<int> quitPipe{-1};
static_assert(std::atomic<int>::is_always_lock_free, "read inside a signal handler");

// Async-signal-safe: one write, errno as it was.
void onQuitSignal(int) {
    const int saved = errno;
    const int fd = quitPipe.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);   // a full pipe has a quit waiting
    }
    errno = saved;
}

std::array<int, 2> nonblockingPipe() {
    std::array<int, 2> ends{-1, -1};
    if (::pipe2(ends.data(), O_NONBLOCK | O_CLOEXEC) != 0) {
        std::cerr << "tessarin: quit signals end the process at once: " << std::strerror(errno) << std::endl;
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
    if (readEnd_.get() >= 0) quitPipe.store(-1);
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
    if (quit_) quit_();
}

}  // namespace tess
