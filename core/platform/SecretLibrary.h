#pragma once
// libsecret, opened at the keychain's first use instead of at start: the program does not link
// it, so GIO and the rest of its chain cost nothing until a sign-in is loaded or remembered.

#include "core/foundation/SharedLibrary.h"

// The item paths of a search, locked ones apart, and their unlock: stable in libsecret since 0.7
// though still under this flag.
#define SECRET_API_SUBJECT_TO_CHANGE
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

    // The asynchronous calls on a SecretService of the keychain's own, so that a call can be given
    // up at a deadline and the keyring's unlock prompt can be seen (see the keychain).
    decltype(&::secret_service_get_type) service_get_type = nullptr;
    decltype(&::secret_service_open) service_open = nullptr;
    decltype(&::secret_service_open_finish) service_open_finish = nullptr;
    decltype(&::secret_service_lookup) service_lookup = nullptr;
    decltype(&::secret_service_lookup_finish) service_lookup_finish = nullptr;
    decltype(&::secret_service_store) service_store = nullptr;
    decltype(&::secret_service_store_finish) service_store_finish = nullptr;
    decltype(&::secret_service_clear) service_clear = nullptr;
    decltype(&::secret_service_clear_finish) service_clear_finish = nullptr;
    decltype(&::secret_service_search_for_dbus_paths) service_search_for_dbus_paths = nullptr;
    decltype(&::secret_service_search_for_dbus_paths_finish) service_search_for_dbus_paths_finish = nullptr;
    decltype(&::secret_service_unlock_dbus_paths) service_unlock_dbus_paths = nullptr;
    decltype(&::secret_service_unlock_dbus_paths_finish) service_unlock_dbus_paths_finish = nullptr;
    decltype(&::secret_attributes_build) attributes_build = nullptr;
    decltype(&::secret_value_new) value_new = nullptr;
    decltype(&::secret_value_get) value_get = nullptr;
    decltype(&::secret_value_unref) value_unref = nullptr;

    // GLib, reached through libsecret's own dependencies.
    decltype(&::g_error_free) error_free = nullptr;
    decltype(&::g_hash_table_unref) hash_table_unref = nullptr;
    decltype(&::g_strfreev) strfreev = nullptr;
    decltype(&::g_main_context_new) main_context_new = nullptr;
    decltype(&::g_main_context_unref) main_context_unref = nullptr;
    decltype(&::g_main_context_push_thread_default) main_context_push_thread_default = nullptr;
    decltype(&::g_main_context_pop_thread_default) main_context_pop_thread_default = nullptr;
    decltype(&::g_main_context_iteration) main_context_iteration = nullptr;
    decltype(&::g_main_context_wakeup) main_context_wakeup = nullptr;
    decltype(&::g_timeout_source_new) timeout_source_new = nullptr;
    decltype(&::g_source_set_callback) source_set_callback = nullptr;
    decltype(&::g_source_attach) source_attach = nullptr;
    decltype(&::g_source_destroy) source_destroy = nullptr;
    decltype(&::g_source_unref) source_unref = nullptr;
    decltype(&::g_cancellable_new) cancellable_new = nullptr;
    decltype(&::g_cancellable_cancel) cancellable_cancel = nullptr;
    decltype(&::g_object_ref) object_ref = nullptr;
    decltype(&::g_object_unref) object_unref = nullptr;
    decltype(&::g_type_register_static_simple) type_register_static_simple = nullptr;
    decltype(&::g_type_class_peek_parent) type_class_peek_parent = nullptr;

private:
    SharedLibrary library_;
};

}  // namespace tess
