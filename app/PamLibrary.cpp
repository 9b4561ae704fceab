#include "app/PamLibrary.h"

namespace tess {

std::shared_ptr<const PamLibrary> PamLibrary::shared() {
    // Tried once: a library missing now stays missing for this process.
    static const std::shared_ptr<const PamLibrary> library = []() -> std::shared_ptr<const PamLibrary> {
        try {
            return open(kSoname);
        } catch (const SharedLibrary::Missing&) {
            return nullptr;
        }
    }();
    return library;
}

std::shared_ptr<const PamLibrary> PamLibrary::open(const std::string& soname) {
    auto library = std::make_shared<PamLibrary>(Opened{}, SharedLibrary(soname));
    const SharedLibrary& l = library->library_;
    l.resolve("pam_start", library->start);
    l.resolve("pam_end", library->end);
    l.resolve("pam_authenticate", library->authenticate);
    l.resolve("pam_acct_mgmt", library->acct_mgmt);
    l.resolve("pam_strerror", library->strerror);
    return library;
}

}  // namespace tess
