#include "app/InstanceGate.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "core/foundation/AppDataFolder.h"
#include "core/foundation/FileDescriptor.h"
#include "core/foundation/StderrLog.h"
#include "core/foundation/SocketWait.h"
#include "core/foundation/TextRules.h"

namespace tess {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kOpenVerb = "open ";
constexpr std::string_view kActivate = "activate";
constexpr const char* kSocketName = "tessarin.socket";
// How often a later start tries again to take the start lock while another start holds it: the
// lock does not tell when it comes free.
constexpr std::chrono::milliseconds kLockRetry{20};

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string& what, const fs::path& path) {
    throw std::runtime_error(what + " " + path.string() + ": " + std::strerror(errno));
}

// A folder only this user can enter: a real directory (not a link), ours, no group or other bits.
bool isPrivateFolder(const fs::path& folder) {
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

bool peerIsThisUser(int fd) {
    struct ucred peer {};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

const char* dropReason(InstanceMessageReader::State state) {
    switch (state) {
        case InstanceMessageReader::State::tooLong:
            return "a message longer than 8 KiB was dropped";
        case InstanceMessageReader::State::overrun:
            return "a message with bytes after its end was dropped";
        default:
            return "a message cut off before its end was dropped";
    }
}

sockaddr_un addressOf(const fs::path& socket) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
    return address;
}

bool isTakenByte(int fd) {
    for (;;) {
        char answer = 0;
        const ssize_t got = ::recv(fd, &answer, 1, MSG_DONTWAIT);
        if (got < 0 && errno == EINTR) continue;
        return got == 1 && answer == InstanceMessageReader::kTaken;
    }
}

// Whether the instance took the message: its one byte, before the deadline. Shutting the
// writing side down ends the frame for it. At the deadline the reading side is shut as well, so
// the instance's answer from then on fails and it drops the message: what this start tells the
// user is then what happened, also for an instance that resumes later.
bool takenBefore(int fd, Clock::time_point deadline) {
    ::shutdown(fd, SHUT_WR);
    for (;;) {
        if (!waitUntilReady(fd, POLLIN, deadline)) break;
        char answer = 0;
        const ssize_t got = ::recv(fd, &answer, 1, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        return got == 1 && answer == InstanceMessageReader::kTaken;
    }
    ::shutdown(fd, SHUT_RD);
    return isTakenByte(fd);   // an answer that came just before the shutdown was sent and counts
}

// The one byte that tells a sender its message was taken; false once the sender stopped hearing
// (EPIPE: it closed or shut its reading side). No SIGPIPE for that.
bool sendTaken(int fd) {
    const char taken = InstanceMessageReader::kTaken;
    for (;;) {
        const ssize_t sent = ::send(fd, &taken, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && errno == EINTR) continue;
        return sent == 1;
    }
}

// What accept() fails with when this process or the system has no descriptor (or memory) left
// for one more connection, which stays queued.
bool outOfDescriptors(int error) { return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM; }

}  // namespace

// An flock on "<socket>.lock", held from the constructor until listen() or destruction. A start
// stopped while holding it, or another process that holds it, is waited for only until the
// deadline.
class InstanceGate::StartLock {
public:
    StartLock(const fs::path& socket, Clock::time_point deadline, std::vector<Clock::time_point>& waits)
        : fd_(::open((socket.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (fd_.get() < 0) fail("cannot open the start lock", socket.string() + ".lock");
        for (;;) {
            if (::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0) {
                held_ = true;
                return;
            }
            if (errno == EINTR) continue;
            if (errno != EWOULDBLOCK) fail("cannot take the start lock", socket.string() + ".lock");
            waits.push_back(deadline);
            const auto left = deadline - Clock::now();
            if (left <= Clock::duration::zero()) return;
            std::this_thread::sleep_for(std::min<Clock::duration>(left, kLockRetry));
        }
    }

    bool held() const { return held_; }

private:
    FileDescriptor fd_;  // closing releases the lock
    bool held_ = false;
};

InstanceGate::InstanceGate(fs::path folder, QObject* parent) : QObject(parent), socketPath_(folder / kSocketName) {
    if (!isPrivateFolder(folder)) throw std::runtime_error("not a private folder: " + folder.string());
    sockaddr_un address{};
    if (socketPath_.string().size() >= sizeof address.sun_path) throw std::runtime_error("socket path too long: " + socketPath_.string());
    startLock_ = std::make_unique<StartLock>(socketPath_, Clock::now() + kPeerLimit, lockWaits_);
}

// One accepted connection, read until its peer closes it.
struct InstanceGate::Connection {
    Connection(int descriptor, QSocketNotifier* watcher, std::uint64_t number)
        : fd(descriptor), notifier(watcher), serial(number) {}

    FileDescriptor fd;
    QSocketNotifier* notifier;   // a child of the gate, deleted once the connection ends
    std::uint64_t serial;
    InstanceMessageReader reader;
};

InstanceGate::~InstanceGate() {
    // A listening gate takes its socket with it, so the next start need not find it stale.
    if (listener_) ::unlink(socketPath_.c_str());
}

void InstanceGate::removeSocket() const {
    if (listening_) ::unlink(socketPath_.c_str());
}

fs::path InstanceGate::defaultFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && fs::path(runtime).is_absolute() && isPrivateFolder(runtime)) return runtime;
    const fs::path data = appDataFolder();
    if (data.empty()) throw std::runtime_error("neither XDG_RUNTIME_DIR nor a data folder is usable");
    std::error_code ignored;
    fs::create_directories(data.parent_path(), ignored);
    if (::mkdir(data.c_str(), 0700) != 0 && errno != EEXIST) fail("cannot create", data);
    return data;
}

std::string InstanceGate::openMessage(std::string_view text) { return std::string(kOpenVerb) + std::string(text); }

std::string InstanceGate::activateMessage() { return std::string(kActivate); }

InstanceGate::Forwarded InstanceGate::forward(std::string_view message) {
    const auto deadline = Clock::now() + kPeerLimit;
    const auto noted = [this](Clock::time_point waitEnds) {
        forwardWaits_.push_back(waitEnds);
        return waitEnds;
    };
    // Without a socket nothing is known about a running instance: going on would start a second.
    FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (fd.get() < 0) throw std::runtime_error(std::string("the instance socket cannot be opened: ") + std::strerror(errno));
    // Without the start lock another start may be about to listen: this one must not.
    const Forwarded nobody = startLock_ && startLock_->held() ? Forwarded::nobodyListens : Forwarded::noAnswer;
    // A full queue is asked again until the deadline: the instance is there but does not accept.
    const sockaddr_un address = addressOf(socketPath_);
    const int refused = connectLocalBefore(fd.get(), address, sizeof address, noted(deadline));
    if (refused == EAGAIN) return Forwarded::noAnswer;
    if (refused != 0) return nobody;
    // The folder is ours alone; this only guards against a folder that changed hands.
    if (!peerIsThisUser(fd.get())) return nobody;
    // Someone listens: a message it does not take must not make this start a second instance.
    const bool taken = sendAllBefore(fd.get(), InstanceMessageReader::frame(message), noted(deadline)) && takenBefore(fd.get(), noted(deadline));
    return taken ? Forwarded::handedOver : Forwarded::noAnswer;
}

void InstanceGate::listen() {
    if (!startLock_ || !startLock_->held()) throw std::runtime_error("another start holds the start lock of " + socketPath_.string());
    FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (fd.get() < 0) fail("cannot listen on", socketPath_);
    const sockaddr_un address = addressOf(socketPath_);
    ::unlink(socketPath_.c_str());  // a stale socket: forward() found no one behind it
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        fail("cannot listen on", socketPath_);
    }
    // The folder is private already; the socket is this user's alone as well.
    if (::chmod(socketPath_.c_str(), 0600) != 0 || ::listen(fd.get(), SOMAXCONN) != 0) {
        const int error = errno;
        ::unlink(socketPath_.c_str());
        errno = error;
        fail("cannot listen on", socketPath_);
    }
    listener_.emplace(fd.release());
    listening_ = true;
    listenerNotifier_ = new QSocketNotifier(listener_->get(), QSocketNotifier::Read, this);
    connect(listenerNotifier_, &QSocketNotifier::activated, this, &InstanceGate::accept);
    startLock_.reset();
}

void InstanceGate::accept() {
    for (;;) {
        FileDescriptor client(::accept4(listener_->get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (client.get() < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            // The connection stays queued and the listener reads ready at once: without a rest
            // this would spin until a descriptor comes free.
            if (outOfDescriptors(errno)) {
                ++acceptsWithoutDescriptor_;
                pauseListening();
            }
            return;  // none waiting: the next notice tries again
        }
        if (!peerIsThisUser(client.get())) {
            drop("a connection from another user was refused");
            continue;
        }
        const int fd = client.get();
        const std::uint64_t serial = ++accepted_;
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connections_[fd] = std::make_unique<Connection>(client.release(), notifier, serial);
        connect(notifier, &QSocketNotifier::activated, this, [this, fd] { read(fd); });
        QTimer::singleShot(kPeerLimit, this, [this, fd, serial] { expire(fd, serial); });
    }
}

void InstanceGate::pauseListening() {
    listenerNotifier_->setEnabled(false);
    QTimer::singleShot(kOutOfDescriptorsPause, listenerNotifier_,
                       [notifier = listenerNotifier_] { notifier->setEnabled(true); });
}

void InstanceGate::expire(int fd, std::uint64_t serial) {
    const auto found = connections_.find(fd);
    if (found == connections_.end() || found->second->serial != serial) return;  // ended already
    close(fd);
    static_assert(kPeerLimit == std::chrono::seconds(2), "the line names the limit");
    drop("a connection that brought no whole message within 2 s was closed");
}

void InstanceGate::read(int fd) {
    const auto found = connections_.find(fd);
    if (found == connections_.end()) return;
    InstanceMessageReader& reader = found->second->reader;
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got > 0) {
            const auto state = reader.take(std::string_view(chunk, static_cast<std::size_t>(got)));
            if (state == InstanceMessageReader::State::reading) continue;
            close(fd);  // destroys the reader: only the state read above is used after it
            return drop(dropReason(state));
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        // The peer is done (or the connection broke): only a whole frame is a message.
        const auto state = reader.finish();
        if (state != InstanceMessageReader::State::whole) {
            close(fd);
            return drop(dropReason(state));
        }
        const std::string whole(reader.message());
        if (const char* refused = refusal(whole)) {
            close(fd);
            return drop(refused);
        }
        // The sender waits for this before it exits; without it, it hands its link back to the
        // user. One that can no longer hear it (gone, or past its limit) told the user so: the
        // message is not acted on.
        const bool answered = sendTaken(fd);
        close(fd);
        if (!answered) return drop("a message whose sender had given up was dropped");
        return deliver(whole);
    }
}

void InstanceGate::close(int fd) {
    const auto found = connections_.find(fd);
    if (found == connections_.end()) return;
    found->second->notifier->setEnabled(false);
    found->second->notifier->deleteLater();
    connections_.erase(found);  // closes the descriptor
}

const char* InstanceGate::refusal(std::string_view text) {
    if (!isValidUtf8(text)) return "a message that is not UTF-8 was dropped";
    if (text != kActivate && !text.starts_with(kOpenVerb)) return "a message it does not understand was dropped";
    return nullptr;
}

void InstanceGate::deliver(std::string_view text) {
    if (text == kActivate) {
        if (onActivate) onActivate();
    } else if (onOpen) {
        onOpen(std::string(text.substr(kOpenVerb.size())));
    }
}

TESS_NO_VPTR_CHECK void InstanceGate::drop(const char* reason) {
    StderrLog() << "tessarin: " << reason << '\n';
    if (onDropped) onDropped();
}

}  // namespace tess
