#include "tests/support/MuteSocket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace tess::test {

namespace {

// Enough for every connection a test makes: none is ever taken off the queue.
constexpr int kBacklog = 64;

}  // namespace

MuteSocket::MuteSocket() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tess-mute-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mute socket: no folder");
    folder_ = pattern;
    path_ = folder_ + "/bus";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (path_.size() < sizeof(address.sun_path)) std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
    if (fd_ < 0 || path_.size() >= sizeof(address.sun_path) ||
        ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd_, kBacklog) != 0) {
        ::close(fd_);
        std::filesystem::remove_all(folder_);
        throw std::runtime_error("mute socket: cannot listen");
    }
}

MuteSocket::~MuteSocket() {
    ::close(fd_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

}  // namespace tess::test
