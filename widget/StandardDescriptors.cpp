#include "widget/StandardDescriptors.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace tess::widget {

bool StandardDescriptors::openClosedOnNull() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        // The lowest free descriptor, as those below are open by now: it is `fd` itself, and stays
        // open for the life of the process, as a standard descriptor does.
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened == fd) continue;
        if (opened >= 0) ::close(opened);
        return false;
    }
    return true;
}

}  // namespace tess::widget
