#include "app/DescriptorLimit.h"

#include <deque>

#include <fcntl.h>
#include <sys/resource.h>

#include "core/foundation/FileDescriptor.h"
#include "core/foundation/StderrLog.h"

namespace tess {

int DescriptorLimit::raiseAndCountFree(int wanted) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    // Taken and given back at once: what can be opened now is what is free.
    std::deque<FileDescriptor> taken;
    taken.emplace_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (taken.back().get() < 0) return 0;
    while (static_cast<int>(taken.size()) < wanted) {
        taken.emplace_back(::fcntl(taken.front().get(), F_DUPFD_CLOEXEC, 0));
        if (taken.back().get() < 0) return static_cast<int>(taken.size()) - 1;
    }
    return static_cast<int>(taken.size());
}

TESS_NO_VPTR_CHECK void DescriptorLimit::sayTooFew(std::ostream& log, int free) {
    log << "tessarin: too few file descriptors are free to start (" << free << " of the " << kStartFloor
        << " it needs); raise the limit (ulimit -n)" << std::endl;
}

}  // namespace tess
