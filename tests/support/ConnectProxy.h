#pragma once
// An HTTP CONNECT proxy on loopback: opens a tunnel to the named port on 127.0.0.1 and relays
// bytes both ways without looking into them. Records every CONNECT target it was asked for.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tess::test {

class ConnectProxy {
public:
    ConnectProxy();
    ~ConnectProxy();
    ConnectProxy(const ConnectProxy&) = delete;
    ConnectProxy& operator=(const ConnectProxy&) = delete;

    // "http://127.0.0.1:<port>", for HTTPS_PROXY / ALL_PROXY.
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // "host:port" of every tunnel asked for, in order.
    std::vector<std::string> tunnels() const;

private:
    void serve();
    void tunnel(int client);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> tunnels_;
    std::vector<std::thread> relays_;
    std::thread thread_;
};

}  // namespace tess::test
