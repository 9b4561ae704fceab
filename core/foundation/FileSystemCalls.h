#pragma once

#include <cstddef>
#include <cstdlib>
#include <functional>

#include <stdio.h>
#include <sys/file.h>
#include <sys/types.h>
#include <unistd.h>

namespace tess {

// The calls with which PrivateFile locks and replaces a file, each answering as the system call does (-1 and
// errno on failure). The real ones unless a test puts in some that fail as a full or failing disk
// does.
struct FileSystemCalls {
    // mkostemp: creates the temporary copy.
    std::function<int(char* pattern, int flags)> makeTemporary = [](char* pattern, int flags) {
        return ::mkostemp(pattern, flags);
    };
    std::function<ssize_t(int fd, const void* data, std::size_t size)> write = [](int fd, const void* data,
                                                                                 std::size_t size) {
        return ::write(fd, data, size);
    };
    // fsync, of the copy and then of its folder.
    std::function<int(int fd)> sync = [](int fd) { return ::fsync(fd); };
    // Closes the copy; it is closed whatever this answers, as close() does.
    std::function<int(int fd)> close = [](int fd) { return ::close(fd); };
    // flock, of the companion lock file.
    std::function<int(int fd, int operation)> lock = [](int fd, int operation) { return ::flock(fd, operation); };
    std::function<int(const char* from, const char* to)> rename = [](const char* from, const char* to) {
        return ::rename(from, to);
    };
};

} // namespace tess
