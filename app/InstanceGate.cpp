#include "app/InstanceGate.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "core/foundation/AppDataFolder.h"
#include "core/foundation/FileDescriptor.h"
#include "core/foundation/TextRules.h"

namespace tess {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kOpenVerb = "open ";
constexpr std::string_view kActivate = "activate";
constexpr const char* kSocketName = "tessarin.socket";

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

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

// An flock on "<socket>.lock", held from the constructor until listen() or destruction.
class InstanceGate::StartLock {
public:
    explicit StartLock(const fs::path& socket) : fd_(::open((socket.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (fd_.get() < 0) fail("cannot open the start lock", socket.string() + ".lock");
        while (::flock(fd_.get(), LOCK_EX) != 0) {
            if (errno != EINTR) fail("cannot take the start lock", socket.string() + ".lock");
        }
    }

private:
    FileDescriptor fd_;  // closing releases the lock
};

InstanceGate::InstanceGate(fs::path folder, QObject* parent) : QObject(parent), socketPath_(folder / kSocketName) {
    if (!isPrivateFolder(folder)) throw std::runtime_error("not a private folder: " + folder.string());
    sockaddr_un address{};
    if (socketPath_.string().size() >= sizeof address.sun_path) throw std::runtime_error("socket path too long: " + socketPath_.string());
    startLock_ = std::make_unique<StartLock>(socketPath_);
}

// One accepted connection, read until its peer closes it.
struct InstanceGate::Connection {
    Connection(int descriptor, QSocketNotifier* watcher) : fd(descriptor), notifier(watcher) {}

    FileDescriptor fd;
    QSocketNotifier* notifier;   // a child of the gate, deleted once the connection ends
    InstanceMessageReader reader;
};

InstanceGate::~InstanceGate() {
    // A listening gate takes its socket with it, so the next start need not find it stale.
    if (listener_) ::unlink(socketPath_.c_str());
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

bool InstanceGate::forward(std::string_view message) {
    FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath_.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return false;
    // The folder is ours alone; this only guards against a folder that changed hands.
    if (!peerIsThisUser(fd.get())) return false;
    return writeAll(fd.get(), InstanceMessageReader::frame(message));
}

void InstanceGate::listen() {
    FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (fd.get() < 0) fail("cannot listen on", socketPath_);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath_.c_str(), sizeof address.sun_path - 1);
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
    auto* notifier = new QSocketNotifier(listener_->get(), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &InstanceGate::accept);
    startLock_.reset();
}

void InstanceGate::accept() {
    for (;;) {
        FileDescriptor client(::accept4(listener_->get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (client.get() < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;  // none waiting (or out of descriptors): the next notice tries again
        }
        if (!peerIsThisUser(client.get())) {
            drop("a connection from another user was refused");
            continue;
        }
        const int fd = client.get();
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connections_[fd] = std::make_unique<Connection>(client.release(), notifier);
        connect(notifier, &QSocketNotifier::activated, this, [this, fd] { read(fd); });
    }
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
        close(fd);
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

void InstanceGate::deliver(std::string_view text) {
    if (!isValidUtf8(text)) return drop("a message that is not UTF-8 was dropped");
    if (text == kActivate) {
        if (onActivate) onActivate();
    } else if (text.starts_with(kOpenVerb)) {
        if (onOpen) onOpen(std::string(text.substr(kOpenVerb.size())));
    } else {
        drop("a message it does not understand was dropped");
    }
}

void InstanceGate::drop(const char* reason) {
    std::cerr << "tessarin: " << reason << std::endl;
    if (onDropped) onDropped();
}

}  // namespace tess
