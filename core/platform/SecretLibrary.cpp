#include "core/platform/SecretLibrary.h"

namespace tess {

SecretLibrary::SecretLibrary(SharedLibrary library) : library_(std::move(library)) {
    library_.resolve("secret_service_get_type", service_get_type);
    library_.resolve("secret_service_open", service_open);
    library_.resolve("secret_service_open_finish", service_open_finish);
    library_.resolve("secret_service_lookup", service_lookup);
    library_.resolve("secret_service_lookup_finish", service_lookup_finish);
    library_.resolve("secret_service_store", service_store);
    library_.resolve("secret_service_store_finish", service_store_finish);
    library_.resolve("secret_service_clear", service_clear);
    library_.resolve("secret_service_clear_finish", service_clear_finish);
    library_.resolve("secret_service_search_for_dbus_paths", service_search_for_dbus_paths);
    library_.resolve("secret_service_search_for_dbus_paths_finish", service_search_for_dbus_paths_finish);
    library_.resolve("secret_service_unlock_dbus_paths", service_unlock_dbus_paths);
    library_.resolve("secret_service_unlock_dbus_paths_finish", service_unlock_dbus_paths_finish);
    library_.resolve("secret_attributes_build", attributes_build);
    library_.resolve("secret_value_new", value_new);
    library_.resolve("secret_value_get", value_get);
    library_.resolve("secret_value_unref", value_unref);
    library_.resolve("g_error_free", error_free);
    library_.resolve("g_hash_table_unref", hash_table_unref);
    library_.resolve("g_strfreev", strfreev);
    library_.resolve("g_main_context_new", main_context_new);
    library_.resolve("g_main_context_unref", main_context_unref);
    library_.resolve("g_main_context_push_thread_default", main_context_push_thread_default);
    library_.resolve("g_main_context_pop_thread_default", main_context_pop_thread_default);
    library_.resolve("g_main_context_iteration", main_context_iteration);
    library_.resolve("g_main_context_wakeup", main_context_wakeup);
    library_.resolve("g_timeout_source_new", timeout_source_new);
    library_.resolve("g_source_set_callback", source_set_callback);
    library_.resolve("g_source_attach", source_attach);
    library_.resolve("g_source_destroy", source_destroy);
    library_.resolve("g_source_unref", source_unref);
    library_.resolve("g_cancellable_new", cancellable_new);
    library_.resolve("g_cancellable_cancel", cancellable_cancel);
    library_.resolve("g_object_ref", object_ref);
    library_.resolve("g_object_unref", object_unref);
    library_.resolve("g_type_register_static_simple", type_register_static_simple);
    library_.resolve("g_type_class_peek_parent", type_class_peek_parent);
}

}  // namespace tess
