#include "core/foundation/StderrLog.h"

#include "core/foundation/StderrLine.h"

namespace tess {

StderrLog::StderrLog(int fd) : std::ostream(nullptr), buffer_(fd) { rdbuf(&buffer_); }

StderrLog::~StderrLog() { buffer_.pubsync(); }

int StderrLog::Buffer::sync() {
    const std::string text = str();
    if (!text.empty()) StderrLine::sayWithoutWaiting(text, fd_);
    str(std::string());
    return 0;   // a line stderr did not take is dropped, never retried
}

}  // namespace tess
