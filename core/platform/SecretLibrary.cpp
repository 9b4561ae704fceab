#include "core/platform/SecretLibrary.h"

namespace tess {

std::shared_ptr<const SecretLibrary> SecretLibrary::shared() {
    // Tried once: a library missing now stays missing for this process.
    static const std::shared_ptr<const SecretLibrary> library = []() -> std::shared_ptr<const SecretLibrary> {
        try {
            return open(kSoname);
        } catch (const SharedLibrary::Missing&) {
            return nullptr;
        }
    }();
    return library;
}

std::shared_ptr<const SecretLibrary> SecretLibrary::open(const std::string& soname) {
    auto library = std::make_shared<SecretLibrary>(Opened{}, SharedLibrary(soname));
    const SharedLibrary& l = library->library_;
    l.resolve("secret_password_lookup_binary_sync", library->password_lookup_binary_sync);
    l.resolve("secret_password_store_binary_sync", library->password_store_binary_sync);
    l.resolve("secret_password_clear_sync", library->password_clear_sync);
    l.resolve("secret_value_new", library->value_new);
    l.resolve("secret_value_get", library->value_get);
    l.resolve("secret_value_unref", library->value_unref);
    l.resolve("g_error_free", library->error_free);
    return library;
}

}  // namespace tess
