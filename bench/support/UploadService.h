#pragma once
// The loopback upload sink, running in a process of its own so that its work and its memory are
// not counted in the measuring process. It ends with this object.

#include "bench/support/UploadTarget.h"
#include "tests/support/ChildProcess.h"

namespace tess::bench {

class UploadService {
public:
    UploadService();   // throws when the sink does not come up
    const UploadTarget& target() const { return target_; }

private:
    test::ChildProcess sink_;
    UploadTarget target_;
};

}  // namespace tess::bench
