#include "core/platform/SecretLibrary.h"

namespace tess {

SecretLibrary::SecretLibrary(SharedLibrary library) : library_(std::move(library)) {
    library_.resolve("secret_password_lookup", password_lookup);
    library_.resolve("secret_password_lookup_binary_finish", password_lookup_binary_finish);
    library_.resolve("secret_password_store_binary", password_store_binary);
    library_.resolve("secret_password_store_finish", password_store_finish);
    library_.resolve("secret_password_clear", password_clear);
    library_.resolve("secret_password_clear_finish", password_clear_finish);
    library_.resolve("secret_value_new", value_new);
    library_.resolve("secret_value_get", value_get);
    library_.resolve("secret_value_unref", value_unref);
    library_.resolve("g_error_free", error_free);
    library_.resolve("g_main_context_new", main_context_new);
    library_.resolve("g_main_context_unref", main_context_unref);
    library_.resolve("g_main_context_push_thread_default", main_context_push_thread_default);
    library_.resolve("g_main_context_pop_thread_default", main_context_pop_thread_default);
    library_.resolve("g_main_context_iteration", main_context_iteration);
    library_.resolve("g_timeout_source_new", timeout_source_new);
    library_.resolve("g_source_set_callback", source_set_callback);
    library_.resolve("g_source_attach", source_attach);
    library_.resolve("g_source_destroy", source_destroy);
    library_.resolve("g_source_unref", source_unref);
    library_.resolve("g_cancellable_new", cancellable_new);
    library_.resolve("g_cancellable_cancel", cancellable_cancel);
    library_.resolve("g_object_ref", object_ref);
    library_.resolve("g_object_unref", object_unref);
}

}  // namespace tess
