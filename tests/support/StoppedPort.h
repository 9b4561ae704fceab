#pragma once
// A loopback port where no service runs: bound but never listening, so every connection to it is
// refused, and nothing else can take it until it is let go for a service to come back on.

namespace tess::test {

class StoppedPort {
public:
    StoppedPort();
    ~StoppedPort();
    StoppedPort(const StoppedPort&) = delete;
    StoppedPort& operator=(const StoppedPort&) = delete;

    int port() const { return port_; }
    void release();

private:
    int socket_;
    int port_ = 0;
};

}  // namespace tess::test
