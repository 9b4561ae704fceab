#pragma once
// Another process holding a file's flock until this object ends (or release()), as another
// program that takes the settings' lock and keeps it; and a check that work ends by itself while
// such a holder waits, which on a fault unsticks it rather than hanging the test.

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tess::testing {

class HeldLock {
public:
    explicit HeldLock(const std::filesystem::path& lockFile) {
        int ready[2] = {-1, -1};
        if (::pipe2(ready, O_CLOEXEC) != 0) return;
        const std::string path = lockFile.string();
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only async-signal-safe calls here: the test program has threads.
            const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
            const char byte = 1;
            if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char byte = 0;
        held_ = pid_ > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    ~HeldLock() { release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    bool held() const { return held_; }

    void release() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        held_ = false;
    }

private:
    pid_t pid_ = -1;
    bool held_ = false;
};

// True when `work`, run on this thread, ended by itself within `limit`, a bound far past what it
// should take; false when `unstick` (called from a watchdog thread) had to end its wait.
inline bool endsWithin(std::chrono::seconds limit, const std::function<void()>& work,
                       const std::function<void()>& unstick) {
    std::promise<void> done;
    std::future<void> ended = done.get_future();
    bool unstuck = false;
    std::thread watchdog([&] {
        if (ended.wait_for(limit) == std::future_status::ready) return;
        unstuck = true;
        unstick();
    });
    work();
    done.set_value();
    watchdog.join();
    return !unstuck;
}

}  // namespace tess::testing
