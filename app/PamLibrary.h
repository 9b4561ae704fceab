#pragma once
// libpam, opened by the app lock's first check (on its worker thread) instead of at start.

#include "core/foundation/SharedLibrary.h"

#include <security/pam_appl.h>

#include <memory>
#include <string>

namespace tess {

class PamLibrary {
public:
    static constexpr const char* kSoname = "libpam.so.0";

    // The process's libpam, opened once, from any thread; nullptr when it is missing or lacks a
    // function.
    static std::shared_ptr<const PamLibrary> shared() { return loadOnce<PamLibrary>(); }

    // Resolves every function below. Throws SharedLibrary::Missing, naming what is missing.
    explicit PamLibrary(SharedLibrary library);
    PamLibrary(const PamLibrary&) = delete;
    PamLibrary& operator=(const PamLibrary&) = delete;

    decltype(&::pam_start) start = nullptr;
    decltype(&::pam_end) end = nullptr;
    decltype(&::pam_authenticate) authenticate = nullptr;
    decltype(&::pam_acct_mgmt) acct_mgmt = nullptr;
    decltype(&::pam_strerror) strerror = nullptr;

private:
    SharedLibrary library_;
};

}  // namespace tess
