// A line for stderr that never waits, in front of each kind of stderr a program is given.
#include "core/foundation/StderrLine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/foundation/FileDescriptor.h"
#include "tests/shell/JammedStderr.h"
#include "tests/shell/ProgramRun.h"

namespace tess {
namespace {
namespace stderr_line_test {

using testing::JammedStderr;
using testing::TempFolder;

const std::string kLine = "tessarin: a line\n";

// One kind of stderr: where the line is written, and what arrived there afterwards.
struct Target {
    int fd = -1;
    std::function<std::string()> arrived;
    std::shared_ptr<void> keep;   // whatever holds the descriptors open
};

Target jammed(JammedStderr::Kind kind, bool jam) {
    auto stderrSide = std::make_shared<JammedStderr>(kind);
    EXPECT_TRUE(stderrSide->ready());
    if (jam) {
        EXPECT_TRUE(stderrSide->jam());
    }
    const bool readable = !(jam && kind == JammedStderr::Kind::pipe);   // reading a full pipe makes room
    return {stderrSide->writeEnd(), [stderrSide, readable] { return readable ? stderrSide->arrived() : std::string("?"); },
            stderrSide};
}

// A log file with a line in it already, opened for writing without O_APPEND as `2>file` does.
Target file(const TempFolder& folder) {
    const auto path = folder.path() / "log";
    testing::writeAll(path, "before\n");
    auto fd = std::make_shared<FileDescriptor>(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    ::lseek(fd->get(), 0, SEEK_END);
    return {fd->get(), [path] { return testing::readAll(path); }, fd};
}

// A pipe whose reader has gone: a write would end the process with SIGPIPE.
Target readerGone() {
    int ends[2] = {-1, -1};
    EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ::close(ends[0]);
    auto fd = std::make_shared<FileDescriptor>(ends[1]);
    return {fd->get(), [] { return std::string(); }, fd};
}

// A log socket whose reader takes nothing more: its buffer is full.
Target fullSocket() {
    int ends[2] = {-1, -1};
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    auto pair = std::make_shared<std::pair<FileDescriptor, FileDescriptor>>(ends[0], ends[1]);
    const std::string chunk(4096, '.');
    while (::send(ends[0], chunk.data(), chunk.size(), MSG_DONTWAIT) > 0) {
    }
    return {ends[0], [] { return std::string("?"); }, pair};
}

TEST(StderrLine, GoesWholeOrIsDroppedAndNeverWaits) {
    TempFolder folder;
    const struct {
        const char* kind;
        std::function<Target()> make;
        bool goes;
        std::string arrived;
    } table[] = {
        {"a pipe with room", [] { return jammed(JammedStderr::Kind::pipe, false); }, true, kLine},
        {"a pipe nobody reads, full", [] { return jammed(JammedStderr::Kind::pipe, true); }, false, "?"},
        {"a terminal", [] { return jammed(JammedStderr::Kind::terminal, false); }, true, kLine},
        {"a terminal stopped with Ctrl+S", [] { return jammed(JammedStderr::Kind::terminal, true); }, false, ""},
        {"a file", [&] { return file(folder); }, true, "before\n" + kLine},
        {"a pipe whose reader went", [] { return readerGone(); }, false, ""},
        {"a socket whose reader takes nothing", [] { return fullSocket(); }, false, "?"},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.kind);
        const Target target = c.make();
        ASSERT_GE(target.fd, 0);
        // A write that waits would wait for good: only that reaches the limit.
        auto said = std::make_shared<std::promise<bool>>();
        std::thread([said, fd = target.fd, keep = target.keep] { said->set_value(StderrLine::sayWithoutWaiting(kLine, fd)); })
            .detach();
        auto outcome = said->get_future();
        ASSERT_EQ(outcome.wait_for(testing::kProgramLimit), std::future_status::ready) << "the write waited";
        EXPECT_EQ(outcome.get(), c.goes);
        EXPECT_EQ(target.arrived(), c.arrived);
    }
}

}  // namespace stderr_line_test
}  // namespace
}  // namespace tess
