#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <functional>

#include <gtest/gtest.h>

namespace tess::test {

// Runs `step` over and over in a child process and kills it with SIGKILL once it has done
// `steps` of them, wherever in a step it happens to be.
inline void killMidLoop(const std::function<void(int)>& step, std::size_t steps = 60) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        for (int i = 0;; ++i) {
            step(i);
            if (::write(pipeFds[1], "s", 1) != 1) ::_exit(1);
        }
    }
    ::close(pipeFds[1]);
    char buffer[64];
    std::size_t done = 0;
    while (done < steps) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        ASSERT_GT(n, 0);
        done += static_cast<std::size_t>(n);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status));
}

}  // namespace tess::test
