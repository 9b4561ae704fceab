#include "tests/keychain/RealKeyring.h"

#include <gio/gio.h>

#include <memory>

namespace tess::testing::real_keyring {
namespace {

constexpr const char* kLogin = "/org/freedesktop/secrets/collection/login";

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct VariantUnref {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
using Bus = std::unique_ptr<GDBusConnection, ObjectUnref>;
using Variant = std::unique_ptr<GVariant, VariantUnref>;

// A call that never starts a service.
Variant ask(const char* name, const char* path, const char* interface, const char* method, GVariant* arguments) {
    const Bus bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    if (!bus) return nullptr;
    return Variant(g_dbus_connection_call_sync(bus.get(), name, path, interface, method, arguments, nullptr,
                                               G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, nullptr, nullptr));
}

}  // namespace

std::optional<unsigned> process() {
    const Variant reply = ask("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                              "GetConnectionUnixProcessID", g_variant_new("(s)", "org.freedesktop.secrets"));
    if (!reply) return std::nullopt;
    guint32 pid = 0;
    g_variant_get(reply.get(), "(u)", &pid);
    return pid;
}

bool answers() {
    return ask("org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.DBus.Peer", "Ping", nullptr) !=
           nullptr;
}

std::optional<bool> loginLocked() {
    const Variant reply = ask("org.freedesktop.secrets", kLogin, "org.freedesktop.DBus.Properties", "Get",
                              g_variant_new("(ss)", "org.freedesktop.Secret.Collection", "Locked"));
    if (!reply) return std::nullopt;
    GVariant* boxed = nullptr;
    g_variant_get(reply.get(), "(v)", &boxed);
    const Variant value(boxed);
    return g_variant_get_boolean(value.get()) != FALSE;
}

bool lockLogin() {
    const Variant reply = ask("org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service",
                              "Lock", g_variant_new_parsed("(@ao [%o],)", kLogin));
    return reply != nullptr && loginLocked() == true;
}

}  // namespace tess::testing::real_keyring
