#include "app/PamLibrary.h"

namespace tess {

PamLibrary::PamLibrary(SharedLibrary library) : library_(std::move(library)) {
    library_.resolve("pam_start", start);
    library_.resolve("pam_end", end);
    library_.resolve("pam_authenticate", authenticate);
    library_.resolve("pam_acct_mgmt", acct_mgmt);
    library_.resolve("pam_strerror", strerror);
}

}  // namespace tess
