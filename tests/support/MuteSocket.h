#pragma once
// A local socket that takes connections and never says a word: the kernel completes each connect
// into the listen queue, and nobody ever accepts, reads or writes. In front of a D-Bus client it
// is a session bus that accepts connections but never answers.

#include <string>

namespace tess::test {

class MuteSocket {
public:
    MuteSocket();    // in a fresh private folder; throws std::runtime_error when it cannot listen
    ~MuteSocket();   // closes the socket and removes the folder
    MuteSocket(const MuteSocket&) = delete;
    MuteSocket& operator=(const MuteSocket&) = delete;

    const std::string& path() const { return path_; }
    // The listening descriptor, for a fixture that does take connections on the same socket.
    int descriptor() const { return fd_; }
    // The D-Bus address of the socket: "unix:path=...".
    std::string busAddress() const { return "unix:path=" + path_; }

private:
    std::string folder_;
    std::string path_;
    int fd_ = -1;
};

}  // namespace tess::test
