// The Secret Service form of KeychainClient (GNOME Keyring, KWallet, KeePassXC, ...).
#include "core/platform/KeychainClient.h"
#include "core/foundation/TextRules.h"
#include "core/platform/SecretLibrary.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace tess {
namespace {

// Each value goes back to the library that made it.
struct ErrorFree { const SecretLibrary* secret; void operator()(GError* e) const { secret->error_free(e); } };
struct ValueFree { const SecretLibrary* secret; void operator()(SecretValue* v) const { secret->value_unref(v); } };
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

// The library once a keyring can be asked at all; libsecret is opened on the first such call.
std::shared_ptr<const SecretLibrary> reachableKeyring() {
    if (!sessionBusReachable()) return nullptr;
    return SecretLibrary::shared();
}

std::optional<std::string> loadItem(const std::string& service, const std::string& account) {
    const auto secret = reachableKeyring();
    if (!secret) return std::nullopt;
    GError* raw = nullptr;
    Value value(secret->password_lookup_binary_sync(schema(), nullptr, &raw, "service", service.c_str(), "account",
                                                    account.c_str(), kEnd),
                ValueFree{secret.get()});
    Error error(raw, ErrorFree{secret.get()});
    if (error || !value) return std::nullopt;
    gsize length = 0;
    const gchar* bytes = secret->value_get(value.get(), &length);
    if (bytes == nullptr) return std::nullopt;
    std::string text(bytes, length);
    if (!isValidUtf8(text)) return std::nullopt;
    return text;
}

void deleteItem(const SecretLibrary& secret, const std::string& service, const std::string& account) {
    GError* raw = nullptr;
    secret.password_clear_sync(schema(), nullptr, &raw, "service", service.c_str(), "account", account.c_str(), kEnd);
    Error error(raw, ErrorFree{&secret});
}

void deleteItem(const std::string& service, const std::string& account) {
    if (const auto secret = reachableKeyring()) deleteItem(*secret, service, account);
}

void saveItem(const std::string& service, const std::string& value, const std::string& account) {
    const auto secret = reachableKeyring();
    if (!secret) return;
    // Any earlier item goes first, in whichever collection it is, so a load finds this one.
    deleteItem(*secret, service, account);
    Value item(secret->value_new(value.data(), static_cast<gssize>(value.size()), "text/plain"),
               ValueFree{secret.get()});
    GError* raw = nullptr;
    const std::string label(KeychainClient::kItemLabel);
    secret->password_store_binary_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), item.get(), nullptr, &raw,
                                       "service", service.c_str(), "account", account.c_str(), kEnd);
    Error error(raw, ErrorFree{secret.get()});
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
