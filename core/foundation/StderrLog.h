#pragma once

#include <ostream>
#include <sstream>
#include <string>

#include <unistd.h>

// The sanitizer's vptr check reads an object's type through a pipe of its own, which cannot be made
// when no descriptor is free: exactly when some of these lines are said. Their writers skip it.
#if defined(__clang__)
#define TESS_NO_VPTR_CHECK __attribute__((no_sanitize("vptr")))
#else
#define TESS_NO_VPTR_CHECK
#endif

namespace tess {

// A stream for stderr lines that never waits: what is written is collected, and each flush
// (std::endl among them) hands it to StderrLine as one write, dropped when stderr takes nothing.
// One per use or per thread; what is left unflushed goes when it ends.
class StderrLog : public std::ostream {
public:
    explicit StderrLog(int fd = STDERR_FILENO);
    ~StderrLog() override;
    StderrLog(const StderrLog&) = delete;
    StderrLog& operator=(const StderrLog&) = delete;

private:
    class Buffer : public std::stringbuf {
    public:
        explicit Buffer(int fd) : fd_(fd) {}

    protected:
        int sync() override;

    private:
        int fd_;
    };

    Buffer buffer_;
};

}  // namespace tess
