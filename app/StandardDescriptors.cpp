#include "app/StandardDescriptors.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "core/foundation/FileDescriptor.h"

namespace tess {

bool StandardDescriptors::openClosedOnNull() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        // Inherited by what the program starts, as standard descriptors are.
        FileDescriptor opened(::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY));
        if (opened.get() < 0) return false;
        if (opened.get() == fd) {   // the lowest free one, as those below are open by now
            opened.release();
            continue;
        }
        if (::dup2(opened.get(), fd) != fd) return false;
    }
    return true;
}

}  // namespace tess
