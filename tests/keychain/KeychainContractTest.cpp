// One contract for every keychain: the in-memory value and the Secret Service. The Secret Service
// rows need a private keyring: run through tests/keychain/run-with-keyring.sh (ctest does).
#include <libsecret/secret.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/platform/KeychainClient.h"

extern char** environ;

namespace tess {
namespace {
namespace keychain_contract_test {

const std::string kService = "com.marrowfield.tessarin.login.contract";

bool keyringAvailable() { return std::getenv("TESS_KEYRING") != nullptr; }

// A main context of the caller's own while it lives; at its end it runs what is still queued.
// GDBus frees a found item's signal subscriptions there once the item is gone, so a context
// dropped with that work queued (as secret_password_search_sync drops its own) leaks them.
class OwnMainContext {
public:
    OwnMainContext() : context_(g_main_context_new()) { g_main_context_push_thread_default(context_); }
    ~OwnMainContext() {
        while (g_main_context_iteration(context_, FALSE)) {
        }
        g_main_context_pop_thread_default(context_);
        g_main_context_unref(context_);
    }
    OwnMainContext(const OwnMainContext&) = delete;
    OwnMainContext& operator=(const OwnMainContext&) = delete;

    void runUntil(const bool& done) {
        while (!done) g_main_context_iteration(context_, TRUE);
    }

private:
    GMainContext* context_;
};

// How many Secret Service items carry these attributes, in any collection, locked or not.
std::size_t itemCount(const std::string& service, const std::string& account) {
    SecretSchema schema{};
    schema.name = "org.freedesktop.Secret.Generic";
    schema.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
    schema.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    schema.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
    struct Search {
        GError* error = nullptr;
        GList* items = nullptr;
        bool done = false;
    } search;
    OwnMainContext context;
    secret_password_search(
        &schema, SECRET_SEARCH_ALL, nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
            auto& search = *static_cast<Search*>(data);
            search.items = secret_password_search_finish(result, &search.error);
            search.done = true;
        },
        &search, "service", service.c_str(), "account", account.c_str(), static_cast<const char*>(nullptr));
    context.runUntil(search.done);
    if (search.error != nullptr) {
        ADD_FAILURE() << search.error->message;
        g_error_free(search.error);
        return 0;
    }
    const std::size_t count = g_list_length(search.items);
    g_list_free_full(search.items, g_object_unref);
    return count;
}

struct Keychain {
    const char* name;
    std::function<KeychainClient()> make;
    bool isSecretService;
};

class KeychainContract : public ::testing::TestWithParam<Keychain> {
protected:
    void SetUp() override {
        if (GetParam().isSecretService && !keyringAvailable()) GTEST_SKIP() << "no private keyring (run-with-keyring.sh)";
        keychain = GetParam().make();
        for (const char* account : {"username", "password"}) keychain.delete_(account, {});
    }
    KeychainClient keychain;
};

TEST_P(KeychainContract, Table) {
    struct Row {
        const char* name;
        std::function<void(const KeychainClient&)> check;
    };
    const bool secretService = GetParam().isSecretService;
    const std::vector<Row> rows = {
        {"save then load",
         [](const KeychainClient& k) {
             EXPECT_TRUE(k.save("alice", "username", {}));
             EXPECT_EQ(k.load("username", {}), "alice");
             EXPECT_EQ(k.load("password", {}), std::nullopt);   // accounts are apart
         }},
        {"overwrite leaves one item",
         [&](const KeychainClient& k) {
             EXPECT_TRUE(k.save("first", "password", {}));
             EXPECT_TRUE(k.save("second", "password", {}));
             EXPECT_EQ(k.load("password", {}), "second");
             if (secretService) {
                 EXPECT_EQ(itemCount(kService, "password"), 1u);
             }
         }},
        {"delete then absent",
         [](const KeychainClient& k) {
             EXPECT_TRUE(k.save("alice", "username", {}));
             EXPECT_TRUE(k.delete_("username", {}));
             EXPECT_EQ(k.load("username", {}), std::nullopt);
         }},
        {"delete of nothing",
         [](const KeychainClient& k) {
             EXPECT_TRUE(k.delete_("username", {}));
             EXPECT_TRUE(k.delete_("username", {}));
             EXPECT_EQ(k.load("username", {}), std::nullopt);
         }},
        {"surrounding spaces and an empty value are kept",
         [](const KeychainClient& k) {
             EXPECT_TRUE(k.save("  pass\tword  ", "password", {}));
             EXPECT_EQ(k.load("password", {}), "  pass\tword  ");
             EXPECT_TRUE(k.save("", "username", {}));
             EXPECT_EQ(k.load("username", {}), "");
         }},
        {"text beyond ASCII",
         [](const KeychainClient& k) {
             EXPECT_TRUE(k.save("\u00e9l\u00e8ve \U0001F511", "username", {}));
             EXPECT_EQ(k.load("username", {}), "\u00e9l\u00e8ve \U0001F511");
         }},
        {"invalid UTF-8 reads as absent",
         [&](const KeychainClient& k) {
             EXPECT_TRUE(k.save(std::string("ab\xff\xfe", 4), "password", {}));
             // The in-memory value keeps bytes as given; only a real store is read back as text.
             if (secretService) {
                 EXPECT_EQ(k.load("password", {}), std::nullopt);
             }
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.check(keychain);
        for (const char* account : {"username", "password"}) keychain.delete_(account, {});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keychains, KeychainContract,
    ::testing::Values(Keychain{"memory", [] { return KeychainClient::inMemory(); }, false},
                      Keychain{"secretService", [] { return KeychainClient::secretService(kService); }, true}),
    [](const ::testing::TestParamInfo<Keychain>& info) { return std::string(info.param.name); });

struct ProbeRun {
    int status = -1;
    std::string output;
};

// Runs the probe with `arguments` and the given environment; waits for it to end.
ProbeRun probe(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
    std::vector<std::string> args{TESS_KEYCHAIN_PROBE, kService};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = environment;
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    ProbeRun run;
    char buffer[256];
    for (ssize_t n; spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, n);
    close(out[0]);
    if (spawned != 0) return run;
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::vector<std::string> currentEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    return env;
}

TEST(SecretServiceKeychain, AnItemOutlivesTheProcessThatSavedIt) {
    if (!keyringAvailable()) GTEST_SKIP() << "no private keyring (run-with-keyring.sh)";
    const auto keychain = KeychainClient::secretService(kService);
    ASSERT_EQ(probe({"save", "username", " saved elsewhere "}, currentEnvironment()).status, 0);
    EXPECT_EQ(keychain.load("username", {}), " saved elsewhere ");

    EXPECT_TRUE(keychain.save("from here", "password", {}));
    const ProbeRun loaded = probe({"load", "password"}, currentEnvironment());
    EXPECT_EQ(loaded.status, 0);
    EXPECT_EQ(loaded.output, "from here");
    keychain.delete_("username", {});
    keychain.delete_("password", {});
}

TEST(SecretServiceKeychain, WithoutABusALoadIsAbsentAndNothingIsWrittenUnderHome) {
    namespace fs = std::filesystem;
    const fs::path home = fs::temp_directory_path() / ("tess-nobus-" + std::to_string(getpid()));
    fs::create_directories(home / "runtime");
    fs::permissions(home, fs::perms::owner_all, fs::perm_options::replace);
    const std::vector<std::string> bare = {"HOME=" + home.string(), "XDG_RUNTIME_DIR=" + (home / "runtime").string(),
                                           "PATH=/usr/bin:/bin"};
    EXPECT_EQ(probe({"load", "username"}, bare).status, 3);
    EXPECT_EQ(probe({"save", "username", "nobody"}, bare).status, 4) << "nothing was stored";
    EXPECT_EQ(probe({"delete", "username"}, bare).status, 0);
    std::vector<std::string> written;
    for (const auto& entry : fs::recursive_directory_iterator(home)) {
        if (entry.path() != home / "runtime") written.push_back(entry.path().string());
    }
    EXPECT_TRUE(written.empty()) << written.front();
    fs::remove_all(home);
}

}  // namespace keychain_contract_test
}  // namespace
}  // namespace tess
