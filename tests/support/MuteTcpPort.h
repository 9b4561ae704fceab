#pragma once
// A loopback TCP port that takes connections and never says a word: the kernel completes each
// connect into the listen queue, and nobody ever accepts, reads or writes. In front of a D-Bus
// client it is a bus on the tcp transport that never answers, which no check before connecting can
// tell from one that does.

#include <string>

namespace tess::test {

class MuteTcpPort {
public:
    MuteTcpPort();    // on a free port of 127.0.0.1; throws std::runtime_error when it cannot listen
    ~MuteTcpPort();
    MuteTcpPort(const MuteTcpPort&) = delete;
    MuteTcpPort& operator=(const MuteTcpPort&) = delete;

    int port() const { return port_; }
    // The D-Bus address of the port: "tcp:host=127.0.0.1,port=...".
    std::string busAddress() const { return "tcp:host=127.0.0.1,port=" + std::to_string(port_); }

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace tess::test
