#pragma once

#include <ostream>
#include <sstream>
#include <string>

#include <unistd.h>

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
