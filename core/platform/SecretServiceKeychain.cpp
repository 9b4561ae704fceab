// The Secret Service form of KeychainClient (GNOME Keyring, KWallet, KeePassXC, ...).
#include "core/platform/KeychainClient.h"
#include "core/foundation/TextRules.h"
#include "core/platform/KeyringTurn.h"
#include "core/platform/SecretLibrary.h"
#include "core/platform/bus/SessionBusProbe.h"
#include "core/store/EffectPool.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tess {
namespace {

// Each value goes back to the library that made it.
struct ErrorFree { const SecretLibrary* secret; void operator()(GError* e) const { secret->error_free(e); } };
struct ValueFree { const SecretLibrary* secret; void operator()(SecretValue* v) const { secret->value_unref(v); } };
struct TableUnref { const SecretLibrary* secret; void operator()(GHashTable* t) const { secret->hash_table_unref(t); } };
struct StrvFree { const SecretLibrary* secret; void operator()(gchar** v) const { secret->strfreev(v); } };
struct ContextUnref {
    const SecretLibrary* secret;
    void operator()(GMainContext* c) const { secret->main_context_unref(c); }
};
// A GLib object given back to the library that made it.
struct ObjectUnref { const SecretLibrary* secret; void operator()(gpointer o) const { secret->object_unref(o); } };
using Error = std::unique_ptr<GError, ErrorFree>;
using Value = std::unique_ptr<SecretValue, ValueFree>;
using Attributes = std::unique_ptr<GHashTable, TableUnref>;
using Strv = std::unique_ptr<gchar*[], StrvFree>;
using Context = std::unique_ptr<GMainContext, ContextUnref>;
using Cancellable = std::unique_ptr<GCancellable, ObjectUnref>;
using AsyncResult = std::unique_ptr<GAsyncResult, ObjectUnref>;
using Service = std::unique_ptr<SecretService, ObjectUnref>;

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

// After a cancel, how long a step has to answer before the operation is given up.
constexpr std::chrono::milliseconds kCancelGrace{500};
// Once the app quits, how long a step still has to answer: a keyring answers in milliseconds,
// and a quit waits for neither a silent one nor a person at its prompt.
constexpr std::chrono::milliseconds kQuitAnswerLimit{750};
// How long an unlock prompt left up may still hold the keyring's turn: the person has as long
// again as the wait that gave up on them.
constexpr auto kPromptLeftLimit = KeychainClient::kUnlockLimit;

// Where one step's answer lands. The callback owns a reference of its own, so a step given up at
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

// Runs `context` once: until something is dispatched or the context is woken, at most `wait`.
void iterateOnce(const SecretLibrary& secret, GMainContext* context, Clock::duration wait) {
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
    GSource* timer = secret.timeout_source_new(static_cast<guint>(std::max<long long>(ms, 1)));
    secret.source_set_callback(timer, &wake, nullptr, nullptr);
    secret.source_attach(timer, context);
    secret.main_context_iteration(context, TRUE);
    secret.source_destroy(timer);
    secret.source_unref(timer);
}

// Makes a context this thread's default for as long as it lives.
class ThreadDefault {
public:
    ThreadDefault(const SecretLibrary& secret, GMainContext* context) : secret_(secret), context_(context) {
        secret_.main_context_push_thread_default(context_);
    }
    ~ThreadDefault() { secret_.main_context_pop_thread_default(context_); }
    ThreadDefault(const ThreadDefault&) = delete;
    ThreadDefault& operator=(const ThreadDefault&) = delete;

private:
    const SecretLibrary& secret_;
    GMainContext* context_;
};

// Wakes the operation's context from the thread that fires its stop.
struct Wake {
    const SecretLibrary* secret;
    GMainContext* context;
    void operator()() const noexcept { secret->main_context_wakeup(context); }
};

using Start = std::function<void(GCancellable*, GAsyncReadyCallback, gpointer)>;

// One keychain operation (a load, a save, a delete) on a main context of this thread's own, so
// that it needs no other loop and holds up no other thread. The keyring's answers must come
// within kCallLimit; once it shows its unlock prompt, the user has kUnlockLimit and `stop` or the
// quit ends that wait at once. A step not answered in time is cancelled; one that still has not
// answered a moment later (a keyring or bus that ignores the cancel) is given up with the whole
// operation: the context is never run again, so its callbacks never run and the little they own
// stays allocated.
//
// An unlock prompt is never dismissed: one keyring daemon aborts when asked to dismiss its unlock
// while its prompt is up, and the person may be answering it. A wait for the person that ends
// leaves the prompt to them, cancels what would follow their answer, and hands the prompt with
// the keyring's turn to the next operation, which waits for the answer before asking anew.
class Operation {
public:
    Operation(std::shared_ptr<const SecretLibrary> secret, std::stop_token stop, KeyringTurn::Held& turn);
    ~Operation();
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    const SecretLibrary& library() const { return *secret_; }
    // The keyring's service, opened at the first call; null when it did not answer in time.
    SecretService* service();
    // Runs one step to its answer; null when the operation was cancelled or given up.
    AsyncResult step(const Start& start);

    // The keyring asked the user to unlock it, and the user answered.
    void promptStarted();
    void promptEnded();

private:
    std::shared_ptr<const SecretLibrary> secret_;
    std::stop_token stop_;
    KeyringTurn::Held& turn_;
    Context context_;
    ThreadDefault threadDefault_;
    Cancellable cancellable_;
    std::stop_callback<Wake> wakeOnStop_;
    std::stop_token quit_;   // the quit of the effect pool running the operation
    std::stop_callback<Wake> wakeOnQuit_;
    std::optional<Clock::time_point> quitSeen_;
    Service service_;
    Clock::time_point deadline_;
    bool waitingForUser_ = false;
    bool cancelled_ = false;
    bool givenUp_ = false;
};

// The operation's own SecretService: libsecret hands it every prompt the keyring asks for, and it
// tells the operation when the keyring waits for the user rather than for itself.
struct WatchedService {
    SecretService parent;
    Operation* operation;   // while the operation runs
    int promptsUp;          // shown and not yet completed by the keyring
};

WatchedService* watched(gpointer service) { return static_cast<WatchedService*>(service); }
Operation* operationOf(gpointer service) { return watched(service)->operation; }

// An unlock prompt an operation left up, with the context its answer lands on: it holds the
// keyring's turn until the keyring completes it, at most until `until`.
class PromptLeft final : public KeyringTurn::Leftover {
public:
    PromptLeft(std::shared_ptr<const SecretLibrary> secret, Context context, Service service, Clock::time_point until)
        : secret_(std::move(secret)), context_(std::move(context)), service_(std::move(service)), until_(until) {}

    bool settle(const std::stop_token& stop, const std::stop_token& quit) override {
        const SecretLibrary& lib = *secret_;
        const ThreadDefault here(lib, context_.get());
        const std::stop_callback<Wake> onStop(stop, Wake{&lib, context_.get()});
        const std::stop_callback<Wake> onQuit(quit, Wake{&lib, context_.get()});
        while (watched(service_.get())->promptsUp > 0) {
            if (stop.stop_requested() || quit.stop_requested()) return false;
            const auto now = Clock::now();
            if (now >= until_) return true;   // never run again, as a given-up operation
            iterateOnce(lib, context_.get(), until_ - now);
        }
        // Answered: what followed it was cancelled, and its clean-up runs now.
        service_.reset();
        while (lib.main_context_iteration(context_.get(), FALSE) != FALSE) {
        }
        return true;
    }

private:
    std::shared_ptr<const SecretLibrary> secret_;
    Context context_;
    Service service_;
    Clock::time_point until_;
};

// The caller's callback, run once the prompt is over.
struct PromptDone {
    GAsyncReadyCallback callback;
    gpointer data;
};

void watchedPromptEnded(GObject* source, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<PromptDone> done(static_cast<PromptDone*>(data));
    --watched(source)->promptsUp;
    if (Operation* operation = operationOf(source)) operation->promptEnded();
    done->callback(source, result, done->data);
}

// The prompt gets no cancellable: libsecret would dismiss it on a cancel. It ends when the keyring
// completes it (or leaves the bus); what the operation cancels is what follows it.
void watchedPromptAsync(SecretService* self, SecretPrompt* prompt, const GVariantType* returnType, GCancellable*,
                        GAsyncReadyCallback callback, gpointer data) {
    const auto secret = SecretLibrary::shared();
    const auto* parent = static_cast<const SecretServiceClass*>(
        secret->type_class_peek_parent(reinterpret_cast<GTypeInstance*>(self)->g_class));
    ++watched(self)->promptsUp;
    if (Operation* operation = operationOf(self)) operation->promptStarted();
    parent->prompt_async(self, prompt, returnType, nullptr, &watchedPromptEnded,
                         std::make_unique<PromptDone>(PromptDone{callback, data}).release());
}

void watchedServiceClassInit(gpointer klass, gpointer) {
    static_cast<SecretServiceClass*>(klass)->prompt_async = &watchedPromptAsync;
}

// Registered with GLib once per process.
GType watchedServiceType(const SecretLibrary& secret) {
    static const GType type = secret.type_register_static_simple(
        secret.service_get_type(), "TessWatchedSecretService", sizeof(SecretServiceClass), &watchedServiceClassInit,
        sizeof(WatchedService), nullptr, static_cast<GTypeFlags>(0));
    return type;
}

Operation::Operation(std::shared_ptr<const SecretLibrary> secret, std::stop_token stop, KeyringTurn::Held& turn)
    : secret_(std::move(secret)), stop_(std::move(stop)), turn_(turn),
      context_(secret_->main_context_new(), ContextUnref{secret_.get()}),
      threadDefault_(*secret_, context_.get()),
      cancellable_(secret_->cancellable_new(), ObjectUnref{secret_.get()}),
      wakeOnStop_(stop_, Wake{secret_.get(), context_.get()}),
      quit_(EffectPool::quitToken()),
      wakeOnQuit_(quit_, Wake{secret_.get(), context_.get()}),
      service_(nullptr, ObjectUnref{secret_.get()}),
      deadline_(Clock::now() + KeychainClient::kCallLimit) {}

Operation::~Operation() {
    if (service_) {
        WatchedService* mine = watched(service_.get());
        mine->operation = nullptr;
        if (mine->promptsUp > 0) {
            turn_.leave(std::make_unique<PromptLeft>(secret_, std::move(context_), std::move(service_),
                                                     Clock::now() + kPromptLeftLimit));
            return;
        }
    }
    service_.reset();
    // What the finished calls left queued (their clean-up) runs now; a given-up context is never
    // run again.
    if (!givenUp_) {
        while (secret_->main_context_iteration(context_.get(), FALSE) != FALSE) {
        }
    }
}

void Operation::promptStarted() {
    waitingForUser_ = true;
    deadline_ = Clock::now() + KeychainClient::kUnlockLimit;
}

void Operation::promptEnded() {
    waitingForUser_ = false;
    deadline_ = Clock::now() + KeychainClient::kCallLimit;
}

AsyncResult Operation::step(const Start& start) {
    const SecretLibrary& lib = *secret_;
    if (cancelled_) return AsyncResult(nullptr, ObjectUnref{&lib});
    auto landing = std::make_shared<Landing>(Landing{secret_, AsyncResult(nullptr, ObjectUnref{&lib})});
    start(cancellable_.get(), &landed, std::make_unique<std::shared_ptr<Landing>>(landing).release());
    Clock::time_point giveUpAt{};
    while (!landing->result) {
        const auto now = Clock::now();
        if (waitingForUser_ && (now >= deadline_ || stop_.stop_requested() || quit_.stop_requested())) {
            // The prompt stays up for the person; nothing that would follow their answer runs.
            lib.cancellable_cancel(cancellable_.get());
            cancelled_ = true;
            break;
        }
        if (quit_.stop_requested()) {
            if (!quitSeen_) quitSeen_ = now;
            deadline_ = std::min(deadline_, *quitSeen_ + kQuitAnswerLimit);
        }
        if (!cancelled_ && now >= deadline_) {
            lib.cancellable_cancel(cancellable_.get());
            cancelled_ = true;
            giveUpAt = now + kCancelGrace;
            continue;
        }
        if (cancelled_ && now >= giveUpAt) {
            givenUp_ = true;
            break;
        }
        iterateOnce(lib, context_.get(), (cancelled_ ? giveUpAt : deadline_) - now);
    }
    if (cancelled_) return AsyncResult(nullptr, ObjectUnref{&lib});
    return std::move(landing->result);
}

SecretService* Operation::service() {
    if (service_) return service_.get();
    const SecretLibrary& lib = *secret_;
    const AsyncResult answer = step([&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
        lib.service_open(watchedServiceType(lib), nullptr, SECRET_SERVICE_NONE, c, cb, d);
    });
    if (!answer) return nullptr;
    GError* raw = nullptr;
    service_.reset(lib.service_open_finish(answer.get(), &raw));
    const Error error(raw, ErrorFree{&lib});
    if (service_) static_cast<WatchedService*>(static_cast<gpointer>(service_.get()))->operation = this;
    return service_.get();
}

Attributes attributesFor(const SecretLibrary& secret, const std::string& service, const std::string& account) {
    return Attributes(secret.attributes_build(schema(), "service", service.c_str(), "account", account.c_str(), kEnd),
                      TableUnref{&secret});
}

std::optional<std::string> loadItem(const std::string& service, const std::string& account, std::stop_token stop,
                                    KeyringTurn::Held& turn) {
    const auto secret = reachableKeyring();
    if (!secret) return std::nullopt;
    Operation operation(secret, std::move(stop), turn);
    SecretService* keyring = operation.service();
    if (keyring == nullptr) return std::nullopt;
    const Attributes attributes = attributesFor(*secret, service, account);
    const AsyncResult answer = operation.step([&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
        secret->service_lookup(keyring, schema(), attributes.get(), c, cb, d);
    });
    if (!answer) return std::nullopt;
    GError* raw = nullptr;
    const Value value(secret->service_lookup_finish(keyring, answer.get(), &raw), ValueFree{secret.get()});
    const Error error(raw, ErrorFree{secret.get()});
    if (error || !value) return std::nullopt;
    gsize length = 0;
    const gchar* bytes = secret->value_get(value.get(), &length);
    if (bytes == nullptr) return std::nullopt;
    std::string text(bytes, length);
    if (!isValidUtf8(text)) return std::nullopt;
    return text;
}

// What a clear came to: no answer in time, an error (a locked item), or the items are gone.
enum class Cleared { unanswered, refused, done };

// Deletes every unlocked item with these attributes.
Cleared clearItems(Operation& operation, SecretService* keyring, GHashTable* attributes) {
    const SecretLibrary& secret = operation.library();
    const AsyncResult answer = operation.step([&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
        secret.service_clear(keyring, schema(), attributes, c, cb, d);
    });
    if (!answer) return Cleared::unanswered;
    GError* raw = nullptr;
    secret.service_clear_finish(keyring, answer.get(), &raw);
    const Error error(raw, ErrorFree{&secret});
    return error ? Cleared::refused : Cleared::done;
}

std::size_t count(gchar** paths) {
    std::size_t n = 0;
    while (paths != nullptr && paths[n] != nullptr) ++n;
    return n;
}

// The items with these attributes that the keyring holds locked, out of a clear's reach; nothing
// when it did not answer.
std::optional<Strv> lockedItems(Operation& operation, SecretService* keyring, GHashTable* attributes) {
    const SecretLibrary& secret = operation.library();
    const AsyncResult answer = operation.step([&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
        secret.service_search_for_dbus_paths(keyring, schema(), attributes, c, cb, d);
    });
    if (!answer) return std::nullopt;
    gchar** rawUnlocked = nullptr;
    gchar** rawLocked = nullptr;
    GError* raw = nullptr;
    const bool found =
        secret.service_search_for_dbus_paths_finish(keyring, answer.get(), &rawUnlocked, &rawLocked, &raw) != FALSE;
    const Strv unlocked(rawUnlocked, StrvFree{&secret});
    Strv locked(rawLocked, StrvFree{&secret});
    const Error error(raw, ErrorFree{&secret});
    if (!found || error) return std::nullopt;
    return locked;
}

// Asks the keyring to unlock these items: its prompt waits for the user. True when all opened.
bool unlockItems(Operation& operation, SecretService* keyring, gchar** paths) {
    const SecretLibrary& secret = operation.library();
    const AsyncResult answer = operation.step([&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
        secret.service_unlock_dbus_paths(keyring, const_cast<const gchar**>(paths), c, cb, d);
    });
    if (!answer) return false;
    gchar** rawUnlocked = nullptr;
    GError* raw = nullptr;
    secret.service_unlock_dbus_paths_finish(keyring, answer.get(), &rawUnlocked, &raw);
    const Strv unlocked(rawUnlocked, StrvFree{&secret});
    const Error error(raw, ErrorFree{&secret});
    return !error && count(unlocked.get()) == count(paths);
}

// A locked item is unlocked first, as a save or a load would: a forget that left it in place
// would not be one. Without a keyring to ask now, an item of a keyring reachable later may
// remain: not done.
bool deleteItem(const std::string& service, const std::string& account, std::stop_token stop,
                KeyringTurn::Held& turn) {
    const auto secret = reachableKeyring();
    if (!secret) return false;
    Operation operation(secret, std::move(stop), turn);
    SecretService* keyring = operation.service();
    if (keyring == nullptr) return false;
    const Attributes attributes = attributesFor(*secret, service, account);
    const auto locked = lockedItems(operation, keyring, attributes.get());
    if (!locked) return false;
    if (count(locked->get()) > 0 && !unlockItems(operation, keyring, locked->get())) return false;
    return clearItems(operation, keyring, attributes.get()) == Cleared::done;
}

bool saveItem(const std::string& service, const std::string& value, const std::string& account, std::stop_token stop,
              KeyringTurn::Held& turn) {
    const auto secret = reachableKeyring();
    if (!secret) return false;
    Operation operation(secret, std::move(stop), turn);
    SecretService* keyring = operation.service();
    if (keyring == nullptr) return false;
    const Attributes attributes = attributesFor(*secret, service, account);
    // Any earlier item goes first, in whichever collection it is, so a load finds this one.
    if (clearItems(operation, keyring, attributes.get()) == Cleared::unanswered) return false;
    const Value item(secret->value_new(value.data(), static_cast<gssize>(value.size()), "text/plain"),
                     ValueFree{secret.get()});
    const std::string label(KeychainClient::kItemLabel);
    const AsyncResult answer = operation.step([&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
        secret->service_store(keyring, schema(), attributes.get(), SECRET_COLLECTION_DEFAULT, label.c_str(), item.get(), c,
                              cb, d);
    });
    if (!answer) return false;
    GError* raw = nullptr;
    const bool stored = secret->service_store_finish(keyring, answer.get(), &raw) != FALSE;
    const Error error(raw, ErrorFree{secret.get()});
    return stored && !error;
}

}  // namespace

// Every operation of a client (and its copies) takes its turn: loads, saves and deletes alike may
// each ask for the unlock, and an unlock prompt one of them left up holds the turn until the
// keyring has finished with it. Without the turn an operation counts as not answered.
KeychainClient KeychainClient::secretService(std::string service) {
    auto turn = std::make_shared<KeyringTurn>();
    KeychainClient client;
    client.load = [service, turn](const std::string& account, std::stop_token stop) -> std::optional<std::string> {
        KeyringTurn::Held mine(*turn, stop, EffectPool::quitToken());
        if (!mine.held()) return std::nullopt;
        return loadItem(service, account, std::move(stop), mine);
    };
    client.save = [service, turn](const std::string& value, const std::string& account, std::stop_token stop) {
        KeyringTurn::Held mine(*turn, stop, EffectPool::quitToken());
        return mine.held() && saveItem(service, value, account, std::move(stop), mine);
    };
    client.delete_ = [service, turn](const std::string& account, std::stop_token stop) {
        KeyringTurn::Held mine(*turn, stop, EffectPool::quitToken());
        return mine.held() && deleteItem(service, account, std::move(stop), mine);
    };
    return client;
}

}  // namespace tess
