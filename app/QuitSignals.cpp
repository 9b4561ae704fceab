#include "app/QuitSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iostream>

#include <fcntl.h>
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

}  // namespace

void QuitSignals::leaveEventLoop() { QCoreApplication::exit(0); }

QuitSignals::QuitSignals(std::function<void()> quit) : QuitSignals(nonblockingPipe(), std::move(quit)) {}

QuitSignals::QuitSignals(std::array<int, 2> pipe, std::function<void()> quit)
    : readEnd_(pipe[0]), writeEnd_(pipe[1]), quit_(std::move(quit)) {
    if (readEnd_.get() < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(readEnd_.get(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { takeSignals(); });
    quitPipe.store(writeEnd_.get());
    struct sigaction action {};
    action.sa_handler = &onQuitSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &action, &previous_[i]);
    installed_ = true;
}

QuitSignals::~QuitSignals() {
    if (!installed_) return;
    for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
    quitPipe.store(-1);
}

void QuitSignals::takeSignals() {
    char bytes[64];
    while (::read(readEnd_.get(), bytes, sizeof bytes) > 0) {
    }
    if (quit_) quit_();
}

}  // namespace tess
