#include "widget/StderrLines.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tess::widget {
namespace {

class OwnDescriptor {
public:
    explicit OwnDescriptor(int fd) : fd_(fd) {}
    ~OwnDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    OwnDescriptor(const OwnDescriptor&) = delete;
    OwnDescriptor& operator=(const OwnDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// While it lives, a write of this thread neither stops the process (a background job's terminal
// with `tostop`) nor ends it (a pipe whose reader went): it fails instead. A SIGPIPE it raised is
// taken back before the thread's signals are as they were.
class QuietWrites {
public:
    QuietWrites() {
        sigemptyset(&quiet_);
        sigaddset(&quiet_, SIGTTOU);
        sigaddset(&quiet_, SIGPIPE);
        ::pthread_sigmask(SIG_BLOCK, &quiet_, &before_);
        sigset_t pending;
        pipeWasPending_ = ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    }
    ~QuietWrites() {
        sigset_t pending;
        if (!pipeWasPending_ && ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            const timespec now{};
            ::sigtimedwait(&pipe, nullptr, &now);
        }
        ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }
    QuietWrites(const QuietWrites&) = delete;
    QuietWrites& operator=(const QuietWrites&) = delete;

private:
    sigset_t quiet_{};
    sigset_t before_{};
    bool pipeWasPending_ = false;
};

bool writeAll(int fd, std::string_view bytes, bool socket) {
    while (!bytes.empty()) {
        const ssize_t sent = socket ? ::send(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL)
                                    : ::write(fd, bytes.data(), bytes.size());
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

void sayMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QByteArray line = qFormatLogMessage(type, context, message).toLocal8Bit() + '\n';
    StderrLines::say(std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
}

}  // namespace

bool StderrLines::say(std::string_view line) {
    constexpr int fd = STDERR_FILENO;
    struct stat info {};
    if (::fstat(fd, &info) != 0) return false;
    // A file takes what it is given without waiting for a reader.
    if (S_ISREG(info.st_mode)) return writeAll(fd, line, false);
    if (S_ISSOCK(info.st_mode)) return writeAll(fd, line, true);
    // A pipe or a terminal: opened once more, as a description of our own that does not wait.
    constexpr std::string_view kFolder = "/proc/self/fd/";
    std::array<char, kFolder.size() + 16> again{};
    std::memcpy(again.data(), kFolder.data(), kFolder.size());
    std::to_chars(again.data() + kFolder.size(), again.data() + again.size() - 1, fd);
    const OwnDescriptor own(::open(again.data(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    const QuietWrites quiet;
    if (own.get() >= 0) return writeAll(own.get(), line, false);
    // Without /proc: a line a pipe takes whole is written only while there is room for it now.
    pollfd room{fd, POLLOUT, 0};
    if (line.size() > PIPE_BUF || ::poll(&room, 1, 0) != 1 || (room.revents & POLLOUT) == 0) return false;
    return writeAll(fd, line, false);
}

QtMessageHandler StderrLines::installForQt() { return qInstallMessageHandler(sayMessage); }

}  // namespace tess::widget
