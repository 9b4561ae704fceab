#include "tests/support/ReferenceStart.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace tess::testing {
namespace {

std::string thisProgram() {
    std::array<char, 4096> path{};
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) throw std::runtime_error("reference start: this program's path is unknown");
    return std::string(path.data(), static_cast<std::size_t>(length));
}

// Ours, without what would reach a display or a session bus: either could hold the start.
std::vector<std::string> quietEnvironment() {
    constexpr std::string_view kLeftOut[] = {"DBUS_SESSION_BUS_ADDRESS=", "AT_SPI_BUS_ADDRESS=", "DISPLAY=",
                                             "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "QT_QPA_PLATFORMTHEME="};
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (std::none_of(std::begin(kLeftOut), std::end(kLeftOut), [&](std::string_view name) { return text.starts_with(name); })) {
            entries.emplace_back(text);
        }
    }
    entries.emplace_back("QT_QPA_PLATFORM=offscreen");
    entries.emplace_back("DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/tess-no-bus");
    return entries;
}

class SpawnActions {
public:
    SpawnActions() { ::posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
};

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

}  // namespace

std::chrono::milliseconds ReferenceStart::time() {
    std::vector<std::string> arguments = {thisProgram(), "--gtest_list_tests", "--gtest_filter=-*"};
    std::vector<std::string> environment = quietEnvironment();
    SpawnActions actions;
    ::posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
    // Its words go nowhere; a sanitizer's report of it still reaches the folder the test program
    // gives its children's reports.
    ::posix_spawn_file_actions_addopen(actions.get(), 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(actions.get(), 2, "/dev/null", O_WRONLY, 0);
    const auto started = std::chrono::steady_clock::now();
    pid_t child = -1;
    const int failed = ::posix_spawn(&child, arguments[0].c_str(), actions.get(), nullptr, pointers(arguments).data(),
                                     pointers(environment).data());
    if (failed != 0) throw std::runtime_error("reference start: " + std::string(std::strerror(failed)));
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const auto took = std::chrono::steady_clock::now() - started;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("reference start: the program failed");
    return std::chrono::duration_cast<std::chrono::milliseconds>(took);
}

std::chrono::milliseconds ReferenceStart::margin(int starts, std::chrono::milliseconds cap) {
    std::chrono::milliseconds total{};
    for (int i = 0; i < starts && total < cap; ++i) total += time();
    return std::min(cap, total);
}

}  // namespace tess::testing
