#include "core/foundation/StderrLog.h"

#include "core/foundation/StderrLine.h"

namespace tess {

TESS_NO_VPTR_CHECK StderrLog::StderrLog(int fd) : std::ostream(nullptr), buffer_(fd) { rdbuf(&buffer_); }

TESS_NO_VPTR_CHECK StderrLog::~StderrLog() { buffer_.pubsync(); }

TESS_NO_VPTR_CHECK int StderrLog::Buffer::sync() {
    const std::string text = str();
    if (!text.empty()) StderrLine::sayWithoutWaiting(text, fd_);
    str(std::string());
    return 0;   // a line stderr did not take is dropped, never retried
}

}  // namespace tess
