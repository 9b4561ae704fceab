#include "tests/keychain/TestPrompter.h"

#define GCR_API_SUBJECT_TO_CHANGE
#include <gcr/gcr-base.h>
#include <gio/gio.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace tess::testing {

class TestPrompter::Impl {
public:
    explicit Impl(std::string password) : password_(std::move(password)) {
        thread_ = std::thread([this] { run(); });
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return started_; });
    }
    ~Impl() {
        invoke([this] { g_main_loop_quit(loop_); });
        thread_.join();
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Took the prompter's name on the session bus.
    bool owned() const { return owned_; }
    // Password prompts shown so far; those shown and neither answered nor closed by the keyring;
    // the most that were up at one time.
    int shown() const {
        std::lock_guard lock(mutex_);
        return shown_;
    }
    int up() const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(std::count_if(prompts_.begin(), prompts_.end(), [](const auto& p) { return p.second.up; }));
    }
    int mostUpAtOnce() const {
        std::lock_guard lock(mutex_);
        return mostUp_;
    }

    // The person answers every prompt that is up: types the password, or cancels.
    void answerShown(bool unlock) {
        invoke([this, unlock] {
            for (auto& [key, prompt] : prompts_) {
                if (!prompt.up) continue;
                {
                    std::lock_guard lock(mutex_);
                    prompt.up = false;
                }
                ready(key, prompt, unlock ? "yes" : "no", unlock ? password_.c_str() : nullptr);
            }
        });
    }

private:
    // One caller's prompting, by its callback object: the secret exchange and whether a password
    // prompt is up.
    struct Prompt {
        std::unique_ptr<GcrSecretExchange, decltype(&g_object_unref)> exchange{gcr_secret_exchange_new(nullptr),
                                                                               &g_object_unref};
        bool up = false;
    };
    using Key = std::pair<std::string, std::string>;   // the caller's bus name and callback path

    static constexpr const char* kPath = "/org/gnome/keyring/Prompter";
    static constexpr const char* kCallback = "org.gnome.keyring.internal.Prompter.Callback";
    static constexpr const char* kInterface =
        "<node><interface name='org.gnome.keyring.internal.Prompter'>"
        "<method name='BeginPrompting'><arg type='o' direction='in'/></method>"
        "<method name='PerformPrompt'><arg type='o' direction='in'/><arg type='s' direction='in'/>"
        "<arg type='a{sv}' direction='in'/><arg type='s' direction='in'/></method>"
        "<method name='StopPrompting'><arg type='o' direction='in'/></method>"
        "</interface></node>";

    // Runs `work` on the prompter's thread.
    template <typename F>
    void invoke(F work) {
        g_main_context_invoke_full(
            context_, G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                (*static_cast<F*>(data))();
                return G_SOURCE_REMOVE;
            },
            std::make_unique<F>(std::move(work)).release(),
            [](gpointer data) { const std::unique_ptr<F> owned(static_cast<F*>(data)); });
    }

    void run() {
        context_ = g_main_context_new();
        g_main_context_push_thread_default(context_);
        loop_ = g_main_loop_new(context_, FALSE);
        gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        if (address != nullptr) {
            connection_ = g_dbus_connection_new_for_address_sync(
                address,
                static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, nullptr);
            g_free(address);
        }
        if (connection_ != nullptr) serve();
        {
            std::lock_guard lock(mutex_);
            started_ = true;
        }
        changed_.notify_all();
        g_main_loop_run(loop_);
        if (connection_ != nullptr) {
            if (registration_ != 0) g_dbus_connection_unregister_object(connection_, registration_);
            if (subscription_ != 0) g_dbus_connection_signal_unsubscribe(connection_, subscription_);
            g_dbus_connection_close_sync(connection_, nullptr, nullptr);
            g_object_unref(connection_);
        }
        prompts_.clear();
        while (g_main_context_iteration(context_, FALSE)) {
        }
        g_main_loop_unref(loop_);
        g_main_context_pop_thread_default(context_);
        g_main_context_unref(context_);
    }

    void serve() {
        GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kInterface, nullptr);
        static const GDBusInterfaceVTable vtable = {&Impl::called, nullptr, nullptr, {}};
        registration_ = g_dbus_connection_register_object(connection_, kPath, info->interfaces[0], &vtable, this,
                                                          nullptr, nullptr);
        g_dbus_node_info_unref(info);
        // A keyring that leaves the bus takes its prompts with it.
        subscription_ = g_dbus_connection_signal_subscribe(connection_, "org.freedesktop.DBus", "org.freedesktop.DBus",
                                           "NameOwnerChanged", "/org/freedesktop/DBus", nullptr,
                                           G_DBUS_SIGNAL_FLAGS_NONE, &Impl::ownerChanged, this, nullptr);
        GVariant* reply = g_dbus_connection_call_sync(
            connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", TestPrompter::kName, 4u /* do not queue */), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1,
            nullptr, nullptr);
        if (reply != nullptr) {
            guint32 result = 0;
            g_variant_get(reply, "(u)", &result);
            owned_ = registration_ != 0 && result == 1;   // the primary owner
            g_variant_unref(reply);
        }
    }

    static void ownerChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                             GVariant* parameters, gpointer data) {
        const gchar* name = nullptr;
        const gchar* before = nullptr;
        const gchar* after = nullptr;
        g_variant_get(parameters, "(&s&s&s)", &name, &before, &after);
        if (*after != '\0') return;
        auto* self = static_cast<Impl*>(data);
        std::lock_guard lock(self->mutex_);
        std::erase_if(self->prompts_, [&](const auto& p) { return p.first.first == name; });
    }

    static void called(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* method,
                       GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
        static_cast<Impl*>(self)->handle(sender, method, parameters, invocation);
    }

    void handle(const gchar* sender, const std::string& method, GVariant* parameters, GDBusMethodInvocation* invocation) {
        const gchar* path = nullptr;
        if (method == "PerformPrompt") {
            const gchar* type = nullptr;
            const gchar* exchange = nullptr;
            GVariantIter* properties = nullptr;
            g_variant_get(parameters, "(&o&sa{sv}&s)", &path, &type, &properties, &exchange);
            g_variant_iter_free(properties);
            const auto found = prompts_.find(Key{sender, path});
            if (found == prompts_.end() || !gcr_secret_exchange_receive(found->second.exchange.get(), exchange)) {
                g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.Failed", "not begun");
                return;
            }
            g_dbus_method_invocation_return_value(invocation, nullptr);
            if (std::string(type) != "password") {
                ready(found->first, found->second, "yes", nullptr);   // a confirmation goes through
                return;
            }
            std::lock_guard lock(mutex_);
            ++shown_;
            found->second.up = true;
            const auto up = std::count_if(prompts_.begin(), prompts_.end(), [](const auto& p) { return p.second.up; });
            mostUp_ = std::max(mostUp_, static_cast<int>(up));
            return;
        }
        g_variant_get(parameters, "(&o)", &path);
        const Key key{sender, path};
        g_dbus_method_invocation_return_value(invocation, nullptr);
        if (method == "BeginPrompting") {
            {
                std::lock_guard lock(mutex_);
                prompts_[key] = Prompt{};
            }
            ready(key, prompts_[key], "", nullptr);
            return;
        }
        // StopPrompting: the keyring is done with this caller's prompt.
        {
            std::lock_guard lock(mutex_);
            prompts_.erase(key);
        }
        g_dbus_connection_call(connection_, sender, path, kCallback, "PromptDone", nullptr, nullptr,
                               G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr, nullptr);
    }

    // Tells the keyring the prompt is ready (first), or answered: "yes" with the secret, or "no".
    void ready(const Key& key, Prompt& prompt, const char* reply, const char* secret) {
        GcrSecretExchange* exchange = prompt.exchange.get();
        gchar* sent = gcr_secret_exchange_get_protocol(exchange) == nullptr ? gcr_secret_exchange_begin(exchange)
                                                                             : gcr_secret_exchange_send(exchange, secret, -1);
        g_dbus_connection_call(connection_, key.first.c_str(), key.second.c_str(), kCallback, "PromptReady",
                               g_variant_new("(sa{sv}s)", reply, nullptr, sent), nullptr,
                               G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr, nullptr);
        g_free(sent);
    }

    const std::string password_;
    std::thread thread_;
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    GDBusConnection* connection_ = nullptr;
    guint registration_ = 0;
    guint subscription_ = 0;
    std::atomic<bool> owned_ = false;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool started_ = false;
    std::map<Key, Prompt> prompts_;
    int shown_ = 0;
    int mostUp_ = 0;
};

TestPrompter::TestPrompter(std::string password) : impl_(std::make_unique<Impl>(std::move(password))) {}
TestPrompter::~TestPrompter() = default;
bool TestPrompter::owned() const { return impl_->owned(); }
int TestPrompter::shown() const { return impl_->shown(); }
int TestPrompter::up() const { return impl_->up(); }
int TestPrompter::mostUpAtOnce() const { return impl_->mostUpAtOnce(); }
void TestPrompter::answerShown(bool unlock) { impl_->answerShown(unlock); }

}  // namespace tess::testing
