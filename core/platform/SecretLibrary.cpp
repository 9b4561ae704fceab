#include "core/platform/SecretLibrary.h"

namespace tess {

SecretLibrary::SecretLibrary(SharedLibrary library) : library_(std::move(library)) {
    library_.resolve("secret_password_lookup_binary_sync", password_lookup_binary_sync);
    library_.resolve("secret_password_store_binary_sync", password_store_binary_sync);
    library_.resolve("secret_password_clear_sync", password_clear_sync);
    library_.resolve("secret_value_new", value_new);
    library_.resolve("secret_value_get", value_get);
    library_.resolve("secret_value_unref", value_unref);
    library_.resolve("g_error_free", error_free);
}

}  // namespace tess
