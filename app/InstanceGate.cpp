#include "app/InstanceGate.h"

#include <QByteArray>
#include <QLocalServer>
#include <QLocalSocket>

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

InstanceGate::~InstanceGate() = default;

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
    return writeAll(fd.get(), message);
}

void InstanceGate::listen() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString path = QString::fromStdString(socketPath_.string());
    QLocalServer::removeServer(path);  // a stale socket: forward() found no one behind it
    if (!server_->listen(path)) {
        throw std::runtime_error("cannot listen on " + socketPath_.string() + ": " + server_->errorString().toStdString());
    }
    connect(server_, &QLocalServer::newConnection, this, &InstanceGate::accept);
    startLock_.reset();
}

void InstanceGate::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(static_cast<int>(socket->socketDescriptor()))) {
            socket->abort();
            drop("a connection from another user was refused");
            continue;
        }
        auto buffer = std::make_shared<QByteArray>();
        auto overflowed = std::make_shared<bool>(false);
        const auto take = [this, socket, buffer, overflowed] {
            if (*overflowed) return;
            buffer->append(socket->readAll());
            if (static_cast<std::size_t>(buffer->size()) > kMaxMessage) {
                *overflowed = true;
                buffer->clear();
                socket->abort();
                drop("a message longer than 8 KiB was dropped");
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, take);
        connect(socket, &QLocalSocket::disconnected, this, [this, buffer, overflowed, take] {
            take();
            if (!*overflowed) deliver(*buffer);
        });
    }
}

void InstanceGate::deliver(const QByteArray& message) {
    const std::string_view text(message.constData(), static_cast<std::size_t>(message.size()));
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
