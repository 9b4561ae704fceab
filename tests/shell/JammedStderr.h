#pragma once
// A stderr for a writer under test: a pipe or a terminal that takes lines until jam() makes it
// take nothing, as a pipe nobody reads once it is full, or a terminal whose output the user
// stopped (Ctrl+S).

#include <array>
#include <cerrno>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include "core/foundation/FileDescriptor.h"
#include "tests/shell/GateFixture.h"

namespace tess::testing {

class JammedStderr {
public:
    enum class Kind { pipe, terminal };

    explicit JammedStderr(Kind kind) : JammedStderr(kind, kind == Kind::pipe ? openPipe() : openTerminal()) {}

    bool ready() const { return reader_.get() >= 0 && writer_.get() >= 0; }
    // What the writer writes to (the writer's own stderr, in a child).
    int writeEnd() const { return writer_.get(); }

    // From now on the writing side takes nothing: true once it is so.
    bool jam() {
        if (kind_ == Kind::terminal) {
            const char stop = 0x13;   // Ctrl+S
            if (::write(reader_.get(), &stop, 1) != 1) return false;
            // The line discipline takes it a moment later: stopped once the terminal has no room.
            return spinUntil([this] {
                pollfd entry{writer_.get(), POLLOUT, 0};
                return ::poll(&entry, 1, 0) == 0;
            });
        }
        // A description of the pipe's own that does not wait: the writer's keeps waiting.
        const std::string path = "/proc/self/fd/" + std::to_string(writer_.get());
        const FileDescriptor filler(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
        if (filler.get() < 0) return false;
        const std::string page(4096, '.');
        while (::write(filler.get(), page.data(), page.size()) > 0) {
        }
        while (::write(filler.get(), page.data(), 1) > 0) {   // the last page's last bytes
        }
        return errno == EAGAIN;
    }

    // What has arrived so far, without waiting for more. Not for a jammed pipe: reading makes room.
    std::string arrived() {
        std::string text;
        char chunk[4096];
        for (ssize_t got = 0; (got = ::read(reader_.get(), chunk, sizeof chunk)) > 0;) {
            text.append(chunk, static_cast<std::size_t>(got));
        }
        return text;
    }

private:
    JammedStderr(Kind kind, std::array<int, 2> ends) : kind_(kind), reader_(ends[0]), writer_(ends[1]) {
        // Only this process holds the reading side: it never waits for what is not there.
        if (ends[0] >= 0) ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
    }

    static std::array<int, 2> openPipe() {
        std::array<int, 2> ends{-1, -1};
        if (::pipe2(ends.data(), O_CLOEXEC) != 0) return {-1, -1};
        return ends;
    }

    // The master side, and the terminal with Ctrl+S stopping its output.
    static std::array<int, 2> openTerminal() {
        FileDescriptor master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
        if (master.get() < 0 || ::grantpt(master.get()) != 0 || ::unlockpt(master.get()) != 0) return {-1, -1};
        const char* name = ::ptsname(master.get());
        if (name == nullptr) return {-1, -1};
        FileDescriptor terminal(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
        termios modes{};
        if (terminal.get() < 0 || ::tcgetattr(terminal.get(), &modes) != 0) return {-1, -1};
        modes.c_iflag |= IXON;
        modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);   // what is written arrives as it is
        if (::tcsetattr(terminal.get(), TCSANOW, &modes) != 0) return {-1, -1};
        return {master.release(), terminal.release()};
    }

    Kind kind_;
    FileDescriptor reader_;   // the pipe's reading end, or the terminal's master side
    FileDescriptor writer_;   // the pipe's writing end, or the terminal itself
};

}  // namespace tess::testing
