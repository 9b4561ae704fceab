// The Secret Service form of KeychainClient (GNOME Keyring, KWallet, KeePassXC, ...).
#include "core/platform/KeychainClient.h"
#include "core/foundation/TextRules.h"

#include <libsecret/secret.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace tess {
namespace {

struct ErrorFree { void operator()(GError* e) const { g_error_free(e); } };
struct ValueFree { void operator()(SecretValue* v) const { secret_value_unref(v); } };
using Error = std::unique_ptr<GError, ErrorFree>;
using Value = std::unique_ptr<SecretValue, ValueFree>;

// Items are matched by "service" and "account" alone, whichever program stored them.
const SecretSchema* schema() {
    static const SecretSchema generic = [] {
        SecretSchema s{};
        s.name = "org.freedesktop.Secret.Generic";
        s.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
        s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[2] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &generic;
}

// GLib would otherwise try to start a bus of its own (autolaunch), which can write under HOME
// or wait for an X server. Without an address or the user's bus socket there is no keyring.
bool sessionBusReachable() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0') {
        return std::string_view(address).find("autolaunch:") == std::string_view::npos;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') return false;
    struct stat info {};
    const std::string socket = std::string(runtime) + "/bus";
    return ::stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

constexpr const char* kEnd = nullptr;   // ends the attribute list of the variadic calls

std::optional<std::string> loadItem(const std::string& service, const std::string& account) {
    if (!sessionBusReachable()) return std::nullopt;
    GError* raw = nullptr;
    Value value(secret_password_lookup_binary_sync(schema(), nullptr, &raw, "service", service.c_str(), "account",
                                                   account.c_str(), kEnd));
    Error error(raw);
    if (error || !value) return std::nullopt;
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    if (bytes == nullptr) return std::nullopt;
    std::string text(bytes, length);
    if (!isValidUtf8(text)) return std::nullopt;
    return text;
}

void deleteItem(const std::string& service, const std::string& account) {
    if (!sessionBusReachable()) return;
    GError* raw = nullptr;
    secret_password_clear_sync(schema(), nullptr, &raw, "service", service.c_str(), "account", account.c_str(), kEnd);
    Error error(raw);
}

void saveItem(const std::string& service, const std::string& value, const std::string& account) {
    if (!sessionBusReachable()) return;
    // Any earlier item goes first, in whichever collection it is, so a load finds this one.
    deleteItem(service, account);
    Value secret(secret_value_new(value.data(), static_cast<gssize>(value.size()), "text/plain"));
    GError* raw = nullptr;
    const std::string label(KeychainClient::kItemLabel);
    secret_password_store_binary_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.get(), nullptr, &raw,
                                      "service", service.c_str(), "account", account.c_str(), kEnd);
    Error error(raw);
}

}  // namespace

KeychainClient KeychainClient::secretService(std::string service) {
    KeychainClient client;
    client.load = [service](const std::string& account) { return loadItem(service, account); };
    client.save = [service](const std::string& value, const std::string& account) {
        saveItem(service, value, account);
    };
    client.delete_ = [service](const std::string& account) { deleteItem(service, account); };
    return client;
}

}  // namespace tess
