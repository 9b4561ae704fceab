#pragma once

#include <QCoreApplication>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "app/InstanceGate.h"
#include "core/foundation/FileDescriptor.h"
#include "tests/notes/TempFolder.h"
#include "tests/support/EventLoopSpin.h"

namespace tess::testing {

// What a later start does, on a thread of its own while this one's event loop runs: a gate
// listening on this thread takes the message and answers from its loop only.
inline InstanceGate::Forwarded forwardFromAnotherStart(const std::filesystem::path& folder, const std::string& message) {
    auto forwarded = std::async(std::launch::async, [folder, message] { return InstanceGate(folder).forward(message); });
    spinUntil([&] { return forwarded.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    return forwarded.get();
}

// A running instance's gate in a private folder, recording what reaches it.
struct ListeningGate {
    TempFolder folder;
    InstanceGate gate{folder.path()};
    std::vector<std::string> received;  // "open <text>" or "activate"
    int dropped = 0;

    ListeningGate() {
        gate.onOpen = [this](const std::string& text) { received.push_back("open " + text); };
        gate.onActivate = [this] { received.push_back("activate"); };
        gate.onDropped = [this] { ++dropped; };
        gate.listen();
    }
    std::size_t events() const { return received.size() + static_cast<std::size_t>(dropped); }
};

inline sockaddr_un gateAddress(const std::filesystem::path& folder) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (folder / "tessarin.socket").string();
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

// A peer connected to the gate's socket in `folder` (SOCK_NONBLOCK among `flags`: without waiting
// for room in its queue); -1 with errno when it cannot connect.
inline int connectToGate(const std::filesystem::path& folder, int flags = 0) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | flags, 0);
    const sockaddr_un address = gateAddress(folder);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
    const int error = errno;
    if (fd >= 0) ::close(fd);
    errno = error;
    return -1;
}

// Binds the gate's socket in `folder` and listens on it with `backlog`, as no instance of ours
// does; -1 when it cannot.
inline int listenOnGateSocket(const std::filesystem::path& folder, int backlog) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = gateAddress(folder);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, backlog) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    return fd;
}

// A listener on the gate's socket that never accepts, with its queue full: what a hung instance
// is once later starts have filled its queue.
struct DeafListener {
    explicit DeafListener(const std::filesystem::path& folder) : listener(listenOnGateSocket(folder, 0)) {
        for (int i = 0; i < 64 && listener.get() >= 0; ++i) {
            const int fd = connectToGate(folder, SOCK_NONBLOCK);
            if (fd < 0) {
                full = errno == EAGAIN;
                break;
            }
            queued.emplace_back(fd);
        }
    }
    FileDescriptor listener;
    std::deque<FileDescriptor> queued;
    bool full = false;
};

}  // namespace tess::testing
