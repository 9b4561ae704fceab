#include "bench/support/UploadService.h"

#include <stdexcept>

namespace tess::bench {

UploadService::UploadService() : sink_({TESS_UPLOAD_SINK}) {
    target_.origin = sink_.hear();
    target_.rootFile = sink_.hear();
    target_.pin = sink_.hear();
    if (target_.pin.empty()) throw std::runtime_error("the upload sink did not start");
}

}  // namespace tess::bench
