// The Secret Service form of KeychainClient (GNOME Keyring, KWallet, KeePassXC, ...).
#include "core/platform/KeychainClient.h"
#include "core/foundation/TextRules.h"
#include "core/platform/SecretLibrary.h"
#include "core/platform/SessionBusProbe.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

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
    bool otherTransport = false;
    return SessionBusProbe::socketPath(&otherTransport).has_value() || otherTransport;
}

constexpr const char* kEnd = nullptr;   // ends the attribute list of the variadic calls

// The library once a keyring can be asked at all; libsecret is opened on the first such call.
std::shared_ptr<const SecretLibrary> reachableKeyring() {
    if (!sessionBusReachable()) return nullptr;
    return SecretLibrary::shared();
}

using Clock = std::chrono::steady_clock;

// A GLib object given back to the library that made it.
struct ObjectUnref { const SecretLibrary* secret; void operator()(gpointer o) const { secret->object_unref(o); } };
using Cancellable = std::unique_ptr<GCancellable, ObjectUnref>;
using AsyncResult = std::unique_ptr<GAsyncResult, ObjectUnref>;

// After the deadline's cancel, how long a call has to answer before it is given up.
constexpr std::chrono::milliseconds kCancelGrace{500};

// Where one call's answer lands. The callback owns a reference of its own, so a call given up at
// its deadline never reaches freed state.
struct Landing {
    std::shared_ptr<const SecretLibrary> secret;
    AsyncResult result;
};

void landed(GObject*, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<std::shared_ptr<Landing>> owned(static_cast<std::shared_ptr<Landing>*>(data));
    Landing& landing = **owned;
    landing.result = AsyncResult(static_cast<GAsyncResult*>(landing.secret->object_ref(result)),
                                 ObjectUnref{landing.secret.get()});
}

gboolean wake(gpointer) { return G_SOURCE_REMOVE; }

// Runs `context` once: until something is dispatched, at most `wait`.
void iterateOnce(const SecretLibrary& secret, GMainContext* context, Clock::duration wait) {
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
    GSource* timer = secret.timeout_source_new(static_cast<guint>(std::max<long long>(ms, 1)));
    secret.source_set_callback(timer, &wake, nullptr, nullptr);
    secret.source_attach(timer, context);
    secret.main_context_iteration(context, TRUE);
    secret.source_destroy(timer);
    secret.source_unref(timer);
}

using Start = std::function<void(GCancellable*, GAsyncReadyCallback, gpointer)>;

// One asynchronous libsecret call, run on a main context of this thread's own, so that it needs
// no other loop and holds up no other thread. At `deadline` the call is cancelled; one that has
// still not answered a moment later (a keyring or bus that ignores the cancel) is given up: its
// context is never run again, so its callback never runs and the little it owns stays allocated.
// Null when given up.
AsyncResult callBy(const std::shared_ptr<const SecretLibrary>& secret, Clock::time_point deadline, const Start& start) {
    const SecretLibrary& lib = *secret;
    GMainContext* context = lib.main_context_new();
    lib.main_context_push_thread_default(context);
    const Cancellable cancellable(lib.cancellable_new(), ObjectUnref{&lib});
    auto landing = std::make_shared<Landing>(Landing{secret, AsyncResult(nullptr, ObjectUnref{&lib})});
    start(cancellable.get(), &landed, std::make_unique<std::shared_ptr<Landing>>(landing).release());
    bool cancelled = false;
    while (!landing->result) {
        const auto now = Clock::now();
        if (now >= deadline) {
            if (cancelled) break;
            lib.cancellable_cancel(cancellable.get());
            cancelled = true;
            deadline = now + kCancelGrace;
            continue;
        }
        iterateOnce(lib, context, deadline - now);
    }
    lib.main_context_pop_thread_default(context);
    // A call still pending holds its own reference to the context.
    lib.main_context_unref(context);
    return std::move(landing->result);
}

Clock::time_point deadlineFromNow() { return Clock::now() + KeychainClient::kCallLimit; }

std::optional<std::string> loadItem(const std::string& service, const std::string& account) {
    const auto secret = reachableKeyring();
    if (!secret) return std::nullopt;
    const AsyncResult answer = callBy(secret, deadlineFromNow(), [&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
        secret->password_lookup(schema(), c, cb, d, "service", service.c_str(), "account", account.c_str(), kEnd);
    });
    if (!answer) return std::nullopt;
    GError* raw = nullptr;
    Value value(secret->password_lookup_binary_finish(answer.get(), &raw), ValueFree{secret.get()});
    Error error(raw, ErrorFree{secret.get()});
    if (error || !value) return std::nullopt;
    gsize length = 0;
    const gchar* bytes = secret->value_get(value.get(), &length);
    if (bytes == nullptr) return std::nullopt;
    std::string text(bytes, length);
    if (!isValidUtf8(text)) return std::nullopt;
    return text;
}

// True when the keyring answered, whatever it answered.
bool deleteItem(const std::shared_ptr<const SecretLibrary>& secret, Clock::time_point deadline, const std::string& service,
                const std::string& account) {
    const AsyncResult answer = callBy(secret, deadline, [&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
        secret->password_clear(schema(), c, cb, d, "service", service.c_str(), "account", account.c_str(), kEnd);
    });
    if (!answer) return false;
    GError* raw = nullptr;
    secret->password_clear_finish(answer.get(), &raw);
    Error error(raw, ErrorFree{secret.get()});
    return true;
}

void deleteItem(const std::string& service, const std::string& account) {
    if (const auto secret = reachableKeyring()) deleteItem(secret, deadlineFromNow(), service, account);
}

void saveItem(const std::string& service, const std::string& value, const std::string& account) {
    const auto secret = reachableKeyring();
    if (!secret) return;
    // One limit for both steps. Any earlier item goes first, in whichever collection it is, so a
    // load finds this one.
    const auto deadline = deadlineFromNow();
    if (!deleteItem(secret, deadline, service, account)) return;
    Value item(secret->value_new(value.data(), static_cast<gssize>(value.size()), "text/plain"),
               ValueFree{secret.get()});
    const std::string label(KeychainClient::kItemLabel);
    const AsyncResult answer = callBy(secret, deadline, [&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
        secret->password_store_binary(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), item.get(), c, cb, d, "service",
                                      service.c_str(), "account", account.c_str(), kEnd);
    });
    if (!answer) return;
    GError* raw = nullptr;
    secret->password_store_finish(answer.get(), &raw);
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
