#pragma once
// libsecret, opened at the keychain's first use instead of at start: the program does not link
// it, so GIO and the rest of its chain cost nothing until a sign-in is loaded or remembered.

#include "core/foundation/SharedLibrary.h"

#include <libsecret/secret.h>

#include <memory>
#include <string>

namespace tess {

class SecretLibrary {
public:
    static constexpr const char* kSoname = "libsecret-1.so.0";

    // The process's libsecret, opened once, from any thread; nullptr when it is missing or lacks
    // a function (the keychain then holds nothing).
    static std::shared_ptr<const SecretLibrary> shared() { return loadOnce<SecretLibrary>(); }

    // Resolves every function below. Throws SharedLibrary::Missing, naming what is missing.
    explicit SecretLibrary(SharedLibrary library);
    SecretLibrary(const SecretLibrary&) = delete;
    SecretLibrary& operator=(const SecretLibrary&) = delete;

    decltype(&::secret_password_lookup_binary_sync) password_lookup_binary_sync = nullptr;
    decltype(&::secret_password_store_binary_sync) password_store_binary_sync = nullptr;
    decltype(&::secret_password_clear_sync) password_clear_sync = nullptr;
    decltype(&::secret_value_new) value_new = nullptr;
    decltype(&::secret_value_get) value_get = nullptr;
    decltype(&::secret_value_unref) value_unref = nullptr;
    decltype(&::g_error_free) error_free = nullptr;

private:
    SharedLibrary library_;
};

}  // namespace tess
