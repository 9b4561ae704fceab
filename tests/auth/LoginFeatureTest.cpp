#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/api/APIClient.h"
#include "core/api/TransportError.h"
#include "core/auth/LoginFeature.h"
#include "core/platform/SettingsFileDefaults.h"
#include "core/store/EffectPool.h"
#include "core/store/Gate.h"
#include "core/store/ManualExecutor.h"
#include "core/store/Store.h"
#include "core/store/TestStore.h"
#include "tests/auth/AuthFakes.h"
#include "tests/notes/TempFolder.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/GTestFailure.h"

namespace tess {
namespace {
namespace login_feature_test {

using Feature = LoginFeature;
using State = Feature::State;
using Action = Feature::Action;
using Binding = Feature::Binding;
using Outcome = Result<LoginResponse, TessAPIError>;
using test::CallLog;

// What a remember writes, in order, when the keyring answers: the note of an unfinished write
// first, the note cleared last.
std::vector<std::string> rememberedLog(const std::string& name, const std::string& password) {
    return {"set loginKeychainItemsLeft=true", "save username=" + name, "save password=" + password,
            "set loginRememberMe=true", "set loginKeychainItemsLeft=false"};
}
// What a forget writes: the note and the switch off, on disk before the first delete.
const std::vector<std::string> kForgottenLog = {"set loginKeychainItemsLeft=true", "set loginRememberMe=false",
                                                "delete username", "delete password",
                                                "set loginKeychainItemsLeft=false"};

std::vector<std::string> joined(std::vector<std::string> first, const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

struct Requests {
    std::mutex mutex;
    std::vector<LoginRequest> seen;
};

class LoginTest : public ::testing::Test {
protected:
    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    std::shared_ptr<Requests> requests = std::make_shared<Requests>();
    KeychainClient keychain = KeychainClient::inMemory();
    UserDefaults defaults = UserDefaults::inMemory();
    APIClient api = APIClient::unimplementedValue();

    // The service answers with the given name; every request is kept.
    void answer(const std::string& username, bool success = true) {
        api.login = [requests = requests, username, success](const LoginRequest& request, std::stop_token) {
            std::lock_guard lock(requests->mutex);
            requests->seen.push_back(request);
            return LoginResponse{success, username};
        };
    }

    Dependencies deps(KeychainClient useKeychain, UserDefaults useDefaults,
                      std::optional<UserAlert> alert = std::nullopt) const {
        Dependencies d = Dependencies::test();
        d.set(api);
        d.set(std::move(useKeychain));
        d.set(std::move(useDefaults));
        if (alert) d.set(std::move(*alert));
        return d;
    }
    Dependencies loggedDeps() const {
        return deps(test::loggingKeychain(log, keychain), test::loggingDefaults(log, defaults));
    }

    using Store = TestStore<State, Action>;
    std::unique_ptr<Store> makeStore(Dependencies d, State initial = {}) {
        return std::make_unique<Store>(initial, &Feature::reduce, std::move(d), test::gtestFailure());
    }

    // A store on an effect pool of its own, so that a test can quit it.
    struct Quittable {
        std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
        std::shared_ptr<EffectPool> pool = std::make_shared<EffectPool>();
        std::unique_ptr<tess::Store<State, Action>> store;
    };
    static Quittable quittable(Dependencies d) {
        Quittable q;
        tess::Store<State, Action>::Options options;
        options.pool = q.pool;
        q.store = std::make_unique<tess::Store<State, Action>>(State{}, &Feature::reduce, std::move(d), q.executor, options);
        return q;
    }
    // Signs in as "hal" with "Remember me" on.
    static void signInRemembered(tess::Store<State, Action>& store) {
        store.send(Binding::set(&State::username, std::string("hal")));
        store.send(Binding::set(&State::password, std::string("pw")));
        store.send(Binding::set(&State::rememberMe, true));
        store.send(Feature::LoginTapped{});
    }

    // Types both fields and the switch into a fresh store.
    void fill(Store& store, const std::string& user, const std::string& password, bool remember) {
        store.send(Binding::set(&State::username, user), [&](State& s) { s.username = user; });
        store.send(Binding::set(&State::password, password), [&](State& s) { s.password = password; });
        if (remember) store.send(Binding::set(&State::rememberMe, true), [](State& s) { s.rememberMe = true; });
    }
};

TEST_F(LoginTest, RestoreFillsTheFormOnlyWhenTheSwitchAndBothItemsAreThere) {
    struct Row {
        const char* name;
        std::optional<std::string> username;
        std::optional<std::string> password;
        bool fills;
    };
    const std::vector<Row> rows = {
        {"both items", "alice", " pass word ", true},
        {"no user name", std::nullopt, "secret", false},
        {"no password", "alice", std::nullopt, false},
        {"neither", std::nullopt, std::nullopt, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        KeychainClient items = KeychainClient::inMemory();
        if (row.username) items.save(*row.username, "username", {});
        if (row.password) items.save(*row.password, "password", {});
        UserDefaults flags = UserDefaults::inMemory();
        flags.setBool(true, "loginRememberMe");
        State typed;
        typed.username = "typed";
        typed.password = "typed too";
        auto store = makeStore(deps(items, flags), typed);
        store->send(Feature::OnAppear{}, [](State&) {});   // the keyring answers later
        if (!row.fills) continue;
        store->receive(Feature::RememberedLoaded{*row.username, *row.password, {"typed", "typed too", false}},
                       [&](State& s) {
                           s.rememberMe = true;
                           s.username = *row.username;
                           s.password = *row.password;
                       });
    }
}

// Holds the keyring's loads until the test opens the gate.
KeychainClient heldKeychain(const Gate& keyring) {
    KeychainClient held = KeychainClient::inMemory();
    held.save("alice", "username", {});
    held.save("pw", "password", {});
    held.load = [keyring, inner = held.load](const std::string& account, std::stop_token stop) {
        keyring.wait();
        return inner(account, stop);
    };
    return held;
}

// The keyring answers after the screen is shown. A field typed in meanwhile means the user has
// begun a sign-in of their own: nothing is filled, so the remembered password never goes out
// under a typed name.
TEST_F(LoginTest, TheRememberedCredentialsFillTheFormOnlyWhenNeitherFieldWasTypedWhileTheyLoaded) {
    struct Row {
        const char* name;
        std::optional<std::string> typedName;
        std::optional<std::string> typedPassword;
        std::vector<bool> switched;   // the switch as the user set it, in turn
        State filled;
    };
    const auto state = [](std::string name, std::string password, bool remember) {
        State s;
        s.username = std::move(name);
        s.password = std::move(password);
        s.rememberMe = remember;
        return s;
    };
    const std::vector<Row> rows = {
        {"nothing typed", std::nullopt, std::nullopt, {}, state("alice", "pw", true)},
        {"the name typed", "bob", std::nullopt, {}, state("bob", "", false)},
        {"the password typed", std::nullopt, "mine", {}, state("", "mine", false)},
        {"both typed", "bob", "mine", {}, state("bob", "mine", false)},
        {"typed and cleared again", "", std::nullopt, {}, state("alice", "pw", true)},
        {"the switch turned on and off", std::nullopt, std::nullopt, {true, false}, state("alice", "pw", true)},
        {"the switch turned on and the name typed", "bob", std::nullopt, {true}, state("bob", "", true)},
        {"the switch turned on and off and the name typed", "bob", std::nullopt, {true, false}, state("bob", "", false)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Gate keyring;
        UserDefaults flags = UserDefaults::inMemory();
        flags.setBool(true, "loginRememberMe");
        auto store = makeStore(deps(heldKeychain(keyring), flags));
        store->send(Feature::OnAppear{}, [](State&) {});
        ASSERT_TRUE(keyring.waitForArrivals());
        if (row.typedName) {
            store->send(Binding::set(&State::username, *row.typedName), [&](State& s) { s.username = *row.typedName; });
        }
        if (row.typedPassword) {
            store->send(Binding::set(&State::password, *row.typedPassword),
                        [&](State& s) { s.password = *row.typedPassword; });
        }
        for (const bool on : row.switched) {
            store->send(Binding::set(&State::rememberMe, on), [on](State& s) { s.rememberMe = on; });
        }
        keyring.open();
        store->receive(Feature::RememberedLoaded{"alice", "pw", {}}, [&](State& s) { s = row.filled; });
    }
}

// Sign In after a late answer sends only what the user typed.
TEST_F(LoginTest, ASignInBegunWhileTheKeyringAnswersSendsWhatWasTyped) {
    Gate keyring;
    UserDefaults flags = UserDefaults::inMemory();
    flags.setBool(true, "loginRememberMe");
    answer("bob");
    auto store = makeStore(deps(heldKeychain(keyring), flags));
    store->send(Feature::OnAppear{}, [](State&) {});
    ASSERT_TRUE(keyring.waitForArrivals());
    store->send(Binding::set(&State::username, std::string("bob")), [](State& s) { s.username = "bob"; });
    keyring.open();
    store->receive(Feature::RememberedLoaded{"alice", "pw", {}}, [](State&) {});
    store->send(Feature::LoginTapped{},
                [](State& s) { s.errorMessage = std::string(Feature::kRequiredMessage); });
    store->send(Binding::set(&State::password, std::string("mine")), [](State& s) { s.password = "mine"; });
    store->send(Feature::LoginTapped{}, [](State& s) {
        s.isLoading = true;
        s.errorMessage.reset();
    });
    store->receive(Feature::LoginResponse{Outcome::success(LoginResponse{true, "bob"})},
                   [](State& s) { s.isLoading = false; });
    store->finish();
    ASSERT_EQ(requests->seen.size(), 1u);
    EXPECT_EQ(requests->seen.front(), (LoginRequest{"bob", "mine"}));
}

// A keyring whose loads wait for the user's unlock until their stop fires.
struct UnlockPrompt {
    Gate unlocked;
    Gate dismissed;   // opened by a load that saw its stop

    KeychainClient keychain() const {
        KeychainClient client = KeychainClient::inMemory();
        client.save("alice", "username", {});
        client.save("pw", "password", {});
        client.load = [*this, inner = client.load](const std::string& account, std::stop_token stop) {
            if (unlocked.wait(stop)) return inner(account, stop);
            dismissed.open();
            return std::optional<std::string>();
        };
        return client;
    }
};

// Showing the screen again replaces the load still waiting at the keyring's prompt.
TEST_F(LoginTest, AShownAgainScreenEndsTheLoadWaitingForTheUnlock) {
    UnlockPrompt prompt;
    UserDefaults flags = UserDefaults::inMemory();
    flags.setBool(true, "loginRememberMe");
    auto store = makeStore(deps(prompt.keychain(), flags));
    store->send(Feature::OnAppear{}, [](State&) {});
    ASSERT_TRUE(prompt.unlocked.waitForArrivals());
    store->send(Feature::OnAppear{}, [](State&) {});
    EXPECT_TRUE(prompt.dismissed.waitUntilOpen()) << "the first load saw its stop";
    ASSERT_TRUE(prompt.unlocked.waitForArrivals(2));
    prompt.unlocked.open();
    store->receive(Feature::RememberedLoaded{"alice", "pw", {}}, [](State& s) {
        s.username = "alice";
        s.password = "pw";
        s.rememberMe = true;
    });
}

TEST_F(LoginTest, TheQuitEndsTheLoadWaitingForTheUnlock) {
    UnlockPrompt prompt;
    UserDefaults flags = UserDefaults::inMemory();
    flags.setBool(true, "loginRememberMe");
    auto [executor, pool, store] = quittable(deps(prompt.keychain(), flags));
    store->send(Feature::OnAppear{});
    ASSERT_TRUE(prompt.unlocked.waitForArrivals());
    EXPECT_TRUE(pool->shutdown(std::chrono::seconds(20)));
    EXPECT_TRUE(prompt.dismissed.waitUntilOpen(std::chrono::milliseconds(0)));
}

TEST_F(LoginTest, AKeyringThatAnswersLateWithNothingLeavesTheFormToTheUser) {
    Gate keyring;
    KeychainClient silent;
    silent.load = [keyring](const std::string&, std::stop_token) -> std::optional<std::string> {
        keyring.wait();
        return std::nullopt;
    };
    UserDefaults flags = UserDefaults::inMemory();
    flags.setBool(true, "loginRememberMe");
    auto store = makeStore(deps(silent, flags));
    store->send(Feature::OnAppear{}, [](State&) {});
    ASSERT_TRUE(keyring.waitForArrivals());
    store->send(Binding::set(&State::username, std::string("bob")), [](State& s) { s.username = "bob"; });
    store->send(Binding::set(&State::password, std::string("pw")), [](State& s) { s.password = "pw"; });
    keyring.open();
    store->finish();
}

TEST_F(LoginTest, WithoutTheSwitchTheKeychainIsNeverRead) {
    for (bool written : {false, true}) {
        UserDefaults flags = UserDefaults::inMemory();
        if (written) flags.setBool(false, "loginRememberMe");
        auto store = makeStore(deps(test::untouchableKeychain(), flags));
        store->send(Feature::OnAppear{}, [](State&) {});
    }
}

TEST_F(LoginTest, AnEmptyFieldAsksForBothAndSendsNothing) {
    struct Row {
        const char* user;
        const char* password;
    };
    for (const Row& row : {Row{"", "secret"}, Row{"alice", ""}, Row{"", ""}}) {
        auto store = makeStore(deps(test::untouchableKeychain(), test::untouchableDefaults()));
        store->send(Binding::set(&State::username, std::string(row.user)), [&](State& s) { s.username = row.user; });
        store->send(Binding::set(&State::password, std::string(row.password)),
                    [&](State& s) { s.password = row.password; });
        store->send(Feature::LoginTapped{},
                    [](State& s) { s.errorMessage = std::string(Feature::kRequiredMessage); });
    }
}

TEST_F(LoginTest, TheNameIsTrimmedOfSpacesAndTabsButNotLineBreaksAndThePasswordIsSentAsTyped) {
    struct Row {
        std::string typed;
        std::string sent;
    };
    const std::vector<Row> rows = {
        {" alice ", "alice"},
        {"\u3000alice\u00a0", "alice"},        // ideographic and no-break spaces
        {"\talice\t", "alice"},
        {"\nalice\n", "\nalice\n"},            // line breaks stay
        {"   ", ""},                           // only spaces: passes the check, sent empty
    };
    const std::string password = "  pass\tword  ";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        log = std::make_shared<CallLog>();
        keychain = KeychainClient::inMemory();
        answer("Alice");
        auto store = makeStore(loggedDeps());
        fill(*store, row.typed, password, true);
        store->send(Feature::LoginTapped{}, [](State& s) { s.isLoading = true; });
        store->receive(Feature::LoginResponse{Outcome::success(LoginResponse{true, "Alice"})},
                       [](State& s) { s.isLoading = false; });
        store->finish();   // remembering runs on after the outcome
        EXPECT_EQ(requests->seen.back(), (LoginRequest{row.sent, password}));
        EXPECT_EQ(log->all(), rememberedLog(row.sent, password));
    }
}

TEST_F(LoginTest, SuccessRemembersOrForgetsBothItemsThenWritesTheSwitch) {
    struct Row {
        bool remember;
        bool success;   // the reply's own flag is never looked at
        std::vector<std::string> log;
    };
    const std::vector<Row> rows = {
        {true, true, rememberedLog("bob", "pw")},
        {false, true, kForgottenLog},
        {true, false, rememberedLog("bob", "pw")},
    };
    for (const auto& row : rows) {
        log = std::make_shared<CallLog>();
        keychain = KeychainClient::inMemory();
        keychain.save("old", "username", {});
        keychain.save("old", "password", {});
        answer("bob", row.success);
        auto store = makeStore(loggedDeps());
        fill(*store, "bob", "pw", row.remember);
        store->send(Feature::LoginTapped{}, [](State& s) { s.isLoading = true; });
        store->receive(Feature::LoginResponse{Outcome::success(LoginResponse{row.success, "bob"})},
                       [](State& s) { s.isLoading = false; });
        store->finish();
        EXPECT_EQ(log->all(), row.log);
        EXPECT_EQ(keychain.load("username", {}), row.remember ? std::optional<std::string>("bob") : std::nullopt);
        EXPECT_EQ(defaults.boolForKey("loginRememberMe"), row.remember);
    }
}

// Signing in never waits for the keyring: the outcome arrives while the save is still held.
TEST_F(LoginTest, ASignInCompletesWhileTheKeyringIsStillSaving) {
    for (const bool remember : {true, false}) {
        SCOPED_TRACE(remember ? "remembered" : "forgotten");
        log = std::make_shared<CallLog>();
        Gate keyring;
        KeychainClient held = test::loggingKeychain(log, keychain);
        held.save = [keyring, inner = held.save](const std::string& value, const std::string& account,
                                                 std::stop_token stop) {
            keyring.wait();
            return inner(value, account, stop);
        };
        held.delete_ = [keyring, inner = held.delete_](const std::string& account, std::stop_token stop) {
            keyring.wait();
            return inner(account, stop);
        };
        answer("gina");
        auto store = makeStore(deps(held, test::loggingDefaults(log, defaults)));
        fill(*store, "gina", "pw", remember);
        store->send(Feature::LoginTapped{}, [](State& s) { s.isLoading = true; });
        store->receive(Feature::LoginResponse{Outcome::success(LoginResponse{true, "gina"})},
                       [](State& s) { s.isLoading = false; });
        ASSERT_TRUE(keyring.waitForArrivals());
        EXPECT_EQ(log->all().size(), remember ? 1u : 2u) << "only the intent was written before the outcome";
        keyring.open();
        store->finish();
        EXPECT_EQ(log->all(), remember ? rememberedLog("gina", "pw") : kForgottenLog);
    }
}

// Once the service accepted the sign-in, remembering it ends even when the app quits meanwhile:
// the quit cancels every effect and waits for this one.
TEST_F(LoginTest, RememberingASignInFinishesThroughTheQuit) {
    Gate keyring;
    auto quit = std::make_shared<std::stop_token>();   // the pool's quit, as the held save sees it
    KeychainClient held = test::loggingKeychain(log, keychain);
    held.save = [keyring, quit, inner = held.save](const std::string& value, const std::string& account,
                                                   std::stop_token stop) {
        *quit = EffectPool::quitToken();
        keyring.wait();
        return inner(value, account, stop);
    };
    answer("hal");
    auto [executor, pool, store] = quittable(deps(held, test::loggingDefaults(log, defaults)));
    signInRemembered(*store);
    ASSERT_TRUE(keyring.waitForArrivals());
    executor->runUntilIdle();
    EXPECT_FALSE(store->state().isLoading) << "the outcome arrived while the save is held";
    store.reset();
    std::thread opener([&] {
        // Held on a while after the quit has begun, however late a loaded machine begins it: a quit
        // that did not wait for the save would be over by then.
        const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!quit->stop_requested() && std::chrono::steady_clock::now() < patience) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        keyring.open();
    });
    EXPECT_TRUE(pool->shutdown(std::chrono::seconds(20)));
    opener.join();
    EXPECT_EQ(log->all(), rememberedLog("hal", "pw"));
    EXPECT_EQ(keychain.load("password", {}), "pw");
}

// A keyring whose saves wait at a gate (a locked keyring at its unlock prompt), logged.
KeychainClient slowSavingKeychain(const std::shared_ptr<CallLog>& log, const KeychainClient& items, const Gate& unlocked) {
    KeychainClient slow = test::loggingKeychain(log, items);
    slow.save = [unlocked, inner = slow.save](const std::string& value, const std::string& account,
                                              std::stop_token stop) {
        unlocked.wait();
        return inner(value, account, stop);
    };
    return slow;
}

// Sign-ins follow each other while the first one's save waits for the keyring: whatever the
// keyring's pace, it and the switch end with the last sign-in's choice, and a choice still
// waiting behind the first is replaced by a later one. A forget's intent is written at once, and
// the first one's record, which would say the opposite, is then left to the later work.
TEST_F(LoginTest, TheLastSignInsChoiceIsWhatTheKeyringAndTheSwitchKeep) {
    struct SignIn {
        std::string name;
        bool remember;
    };
    struct Row {
        const char* name;
        std::vector<SignIn> signIns;
        std::optional<std::string> username;   // the items at the end
        std::optional<std::string> password;
        std::vector<std::string> beforeTheKeyring;   // written while the first save waits
        std::vector<std::string> log;
    };
    const std::vector<std::string> firstNote = {"set loginKeychainItemsLeft=true"};
    const std::vector<std::string> forgetIntent = {"set loginKeychainItemsLeft=true", "set loginRememberMe=false"};
    const std::vector<std::string> annSaved = {"save username=ann", "save password=pw-ann"};
    const std::vector<std::string> forgotten = {"delete username", "delete password", "set loginKeychainItemsLeft=false"};
    const std::vector<std::string> cyRemembered = {"save username=cy", "save password=pw-cy", "set loginRememberMe=true",
                                                   "set loginKeychainItemsLeft=false"};
    const std::vector<Row> rows = {
        {"remembered, then forgotten", {{"ann", true}, {"ann", false}}, std::nullopt, std::nullopt, forgetIntent,
         joined(joined(forgetIntent, annSaved), forgotten)},
        {"one account, then another", {{"ann", true}, {"bob", true}}, "bob", "pw-bob", firstNote,
         joined(rememberedLog("ann", "pw-ann"), rememberedLog("bob", "pw-bob"))},
        {"a waiting choice replaced", {{"ann", true}, {"bob", true}, {"cy", false}}, std::nullopt, std::nullopt,
         forgetIntent, joined(joined(forgetIntent, annSaved), forgotten)},
        {"a waiting forget replaced", {{"ann", true}, {"bob", false}, {"cy", true}}, "cy", "pw-cy", forgetIntent,
         joined(joined(forgetIntent, annSaved), cyRemembered)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        log = std::make_shared<CallLog>();
        keychain = KeychainClient::inMemory();
        defaults = UserDefaults::inMemory();
        Gate unlocked;
        api.login = [](const LoginRequest& request, std::stop_token) { return LoginResponse{true, request.username}; };
        auto store = makeStore(deps(slowSavingKeychain(log, keychain, unlocked), test::loggingDefaults(log, defaults)));
        for (const SignIn& signIn : row.signIns) {
            State typed = store->state();
            typed.username = signIn.name;
            typed.password = "pw-" + signIn.name;
            typed.rememberMe = signIn.remember;
            store->send(Binding::set(&State::username, typed.username), [&](State& s) { s.username = typed.username; });
            store->send(Binding::set(&State::password, typed.password), [&](State& s) { s.password = typed.password; });
            store->send(Binding::set(&State::rememberMe, typed.rememberMe),
                        [&](State& s) { s.rememberMe = typed.rememberMe; });
            store->send(Feature::LoginTapped{}, [](State& s) { s.isLoading = true; });
            store->receive(Feature::LoginResponse{Outcome::success(LoginResponse{true, signIn.name})},
                           [](State& s) { s.isLoading = false; });
            ASSERT_TRUE(unlocked.waitForArrivals()) << "the first save waits for the keyring";
        }
        EXPECT_EQ(log->all(), row.beforeTheKeyring) << "the later choices wait behind the first";
        unlocked.open();
        store->finish();
        EXPECT_EQ(log->all(), row.log);
        EXPECT_EQ(keychain.load("username", {}), row.username);
        EXPECT_EQ(keychain.load("password", {}), row.password);
        EXPECT_EQ(defaults.boolForKey("loginRememberMe"), row.username.has_value());
        EXPECT_FALSE(defaults.boolForKey("loginKeychainItemsLeft"));
    }
}

// A keyring that holds the items but does not answer deletes (silent for its whole call limit).
KeychainClient deafToDeletes(const KeychainClient& items) {
    KeychainClient deaf = items;
    deaf.delete_ = [](const std::string&, std::stop_token) { return false; };
    return deaf;
}

// The user asked to forget and the keyring did not answer: the switch goes off at once, and the
// items are removed when the sign-in screen is next shown, off the main thread.
TEST_F(LoginTest, AForgetTheKeyringMissedIsDoneWhenTheScreenIsNextShown) {
    keychain.save("ann", "username", {});
    keychain.save("pw", "password", {});
    defaults.setBool(true, "loginRememberMe");
    answer("ann");
    {
        auto store = makeStore(deps(test::loggingKeychain(log, deafToDeletes(keychain)),
                                    test::loggingDefaults(log, defaults)));
        fill(*store, "ann", "pw", false);
        store->send(Feature::LoginTapped{}, [](State& s) { s.isLoading = true; });
        store->receive(Feature::LoginResponse{Outcome::success(LoginResponse{true, "ann"})},
                       [](State& s) { s.isLoading = false; });
        store->finish();
    }
    EXPECT_EQ(log->all(), (std::vector<std::string>{"set loginKeychainItemsLeft=true", "set loginRememberMe=false",
                                                    "delete username", "delete password"}));
    EXPECT_EQ(keychain.load("password", {}), "pw") << "the keyring kept it";

    // The next start. The keyring answers now, slowly.
    Gate answered;
    auto deleters = std::make_shared<CallLog>();
    KeychainClient slow = keychain;
    slow.delete_ = [answered, deleters, inner = keychain.delete_](const std::string& account, std::stop_token stop) {
        std::ostringstream thread;
        thread << std::this_thread::get_id();
        deleters->add(thread.str());
        answered.wait();
        return inner(account, stop);
    };
    auto store = makeStore(deps(slow, defaults));
    store->send(Feature::OnAppear{}, [](State&) {});
    ASSERT_TRUE(answered.waitForArrivals());
    store->send(Binding::set(&State::username, std::string("bob")), [](State& s) { s.username = "bob"; });
    std::ostringstream main;
    main << std::this_thread::get_id();
    EXPECT_NE(deleters->all().front(), main.str()) << "the keyring is asked off the main thread";
    answered.open();
    store->finish();
    EXPECT_EQ(deleters->all().size(), 2u);
    EXPECT_EQ(keychain.load("username", {}), std::nullopt);
    EXPECT_EQ(keychain.load("password", {}), std::nullopt);
    EXPECT_FALSE(defaults.boolForKey("loginRememberMe"));
    EXPECT_FALSE(defaults.boolForKey("loginKeychainItemsLeft")) << "nothing is left to remove";
}

// A remembered sign-in is forgotten, or another one remembered, and the process is killed at each
// step of that work; then the app starts again. A forgotten password never fills the form, nor a
// name with another sign-in's password, and whatever is unfinished is gone after that start.
TEST_F(LoginTest, AKillAtAnyStepOfAForgetOrARememberNeverBringsAnOldPasswordBack) {
    // The writes of either choice, in order: 0 the note, 1 the switch off (forget) or the name
    // (remember), 2 the name's delete or the password, 3 the password's delete or the switch on,
    // 4 the note cleared.
    struct Row {
        const char* name;
        bool remember;
        int killedAt;
        std::optional<std::string> filledName;   // what the next start fills, if anything
    };
    const std::vector<Row> rows = {
        {"forget: killed between the note and the switch", false, 1, std::nullopt},
        {"forget: killed before the deletes", false, 2, std::nullopt},
        {"forget: killed between the deletes", false, 3, std::nullopt},
        {"forget: killed after the deletes", false, 4, std::nullopt},
        {"forget: not killed", false, 100, std::nullopt},
        {"remember: killed before the name", true, 1, std::nullopt},
        {"remember: killed between the name and the password", true, 2, std::nullopt},
        {"remember: killed before the switch", true, 3, std::nullopt},
        {"remember: killed before the note is cleared", true, 4, std::nullopt},
        {"remember: not killed", true, 100, "new"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        keychain = KeychainClient::inMemory();
        keychain.save("old", "username", {});
        keychain.save("old-pw", "password", {});
        defaults = UserDefaults::inMemory();
        defaults.setBool(true, "loginRememberMe");
        answer("new");
        {
            const test::KilledAtWrite killed{.killedAt = row.killedAt};
            auto store = makeStore(deps(killed.keychain(keychain), killed.defaults(defaults)));
            fill(*store, "new", "new-pw", row.remember);
            store->send(Feature::LoginTapped{}, [](State& s) { s.isLoading = true; });
            store->receive(Feature::LoginResponse{Outcome::success(LoginResponse{true, "new"})},
                           [](State& s) { s.isLoading = false; });
            store->finish();
        }

        // The next start, with whatever reached the keyring and the settings file.
        auto store = makeStore(deps(keychain, defaults));
        store->send(Feature::OnAppear{}, [](State&) {});
        if (row.filledName) {
            store->receive(Feature::RememberedLoaded{"new", "new-pw", {}}, [](State& s) {
                s.username = "new";
                s.password = "new-pw";
                s.rememberMe = true;
            });
        }
        store->finish();   // fails for a RememberedLoaded not expected above
        EXPECT_NE(keychain.load("password", {}), "old-pw");
        EXPECT_EQ(keychain.load("username", {}), row.filledName);
        EXPECT_EQ(keychain.load("password", {}).has_value(), row.filledName.has_value());
        EXPECT_EQ(defaults.boolForKey("loginRememberMe"), row.filledName.has_value());
        EXPECT_FALSE(defaults.boolForKey("loginKeychainItemsLeft")) << "nothing is left to remove";
    }
}

// What showing the screen does with the switch and the note of items left behind: with the note,
// nothing is filled whatever the switch says.
TEST_F(LoginTest, ShowingTheScreenRemovesLeftItemsAndFillsNothing) {
    struct Row {
        const char* name;
        bool remembered;
        bool itemsLeft;
        bool keyringAnswers;
        std::vector<std::string> log;
        bool itemsKept;
        bool leftAfter;
    };
    const std::vector<Row> rows = {
        {"nothing left", false, false, true, {}, true, false},
        {"items left", false, true, true, {"delete username", "delete password"}, false, false},
        {"items left and the keyring silent", false, true, false, {"delete username", "delete password"}, true, true},
        {"the switch on", true, true, true, {"delete username", "delete password"}, false, false},
        {"the switch on and the keyring silent", true, true, false, {"delete username", "delete password"}, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        log = std::make_shared<CallLog>();
        keychain = KeychainClient::inMemory();
        keychain.save("ann", "username", {});
        keychain.save("pw", "password", {});
        defaults = UserDefaults::inMemory();
        defaults.setBool(row.remembered, "loginRememberMe");
        defaults.setBool(row.itemsLeft, "loginKeychainItemsLeft");
        const KeychainClient asked = test::loggingKeychain(log, row.keyringAnswers ? keychain : deafToDeletes(keychain));
        auto store = makeStore(deps(asked, defaults));
        store->send(Feature::OnAppear{}, [](State&) {});
        store->finish();
        EXPECT_EQ(log->all(), row.log);
        EXPECT_EQ(keychain.load("password", {}).has_value(), row.itemsKept);
        EXPECT_EQ(defaults.boolForKey("loginKeychainItemsLeft"), row.leftAfter);
        EXPECT_EQ(defaults.boolForKey("loginRememberMe"), row.remembered && row.leftAfter)
            << "the switch goes off once the items are gone";
    }
}

// The keyring asks for its unlock to remove the items left behind, and the user quits instead:
// the quit does not wait for the user, and no further delete begins.
TEST_F(LoginTest, TheQuitLeavesTheRemovalOfLeftItemsToTheNextStart) {
    keychain.save("old", "password", {});
    defaults.setBool(true, "loginKeychainItemsLeft");
    Gate unlocked;
    KeychainClient prompting = keychain;
    prompting.delete_ = [unlocked, inner = keychain.delete_](const std::string& account, std::stop_token stop) {
        return unlocked.wait(stop) && inner(account, stop);
    };
    auto [executor, pool, store] = quittable(deps(test::loggingKeychain(log, prompting), defaults));
    store->send(Feature::OnAppear{});
    ASSERT_TRUE(unlocked.waitForArrivals());
    store.reset();
    EXPECT_TRUE(pool->shutdown(std::chrono::seconds(20)));
    EXPECT_EQ(log->all(), (std::vector<std::string>{"delete username"}));
    EXPECT_TRUE(defaults.boolForKey("loginKeychainItemsLeft")) << "the next start removes them";
    EXPECT_EQ(keychain.load("password", {}), "old");
}

// A sign-in while left items are being removed is remembered after the removal, never removed by it.
TEST_F(LoginTest, ASignInDuringTheRemovalOfLeftItemsIsRemembered) {
    keychain.save("old", "username", {});
    keychain.save("old", "password", {});
    defaults.setBool(true, "loginKeychainItemsLeft");
    Gate answered;
    KeychainClient slow = test::loggingKeychain(log, keychain);
    slow.delete_ = [answered, inner = slow.delete_](const std::string& account, std::stop_token stop) {
        answered.wait();
        return inner(account, stop);
    };
    answer("ann");
    auto store = makeStore(deps(slow, test::loggingDefaults(log, defaults)));
    store->send(Feature::OnAppear{}, [](State&) {});
    ASSERT_TRUE(answered.waitForArrivals());
    fill(*store, "ann", "pw", true);
    store->send(Feature::LoginTapped{}, [](State& s) { s.isLoading = true; });
    store->receive(Feature::LoginResponse{Outcome::success(LoginResponse{true, "ann"})},
                   [](State& s) { s.isLoading = false; });
    answered.open();
    store->finish();
    EXPECT_EQ(log->all(), joined({"delete username", "delete password", "set loginKeychainItemsLeft=false"},
                                 rememberedLog("ann", "pw")));
    EXPECT_EQ(keychain.load("password", {}), "pw");
    EXPECT_TRUE(defaults.boolForKey("loginRememberMe"));
}

// Remembering waits for the user at the keyring's unlock prompt even once the sign-in screen is
// gone; the quit ends that wait, and with nothing saved nothing is remembered.
TEST_F(LoginTest, TheQuitEndsASaveWaitingForTheUnlockAndNothingIsRemembered) {
    Gate unlocked;
    auto waited = std::make_shared<std::stop_token>();
    KeychainClient locked = keychain;
    locked.save = [unlocked, waited, inner = keychain.save](const std::string& value, const std::string& account,
                                                            std::stop_token stop) {
        *waited = stop;
        return unlocked.wait(stop) && inner(value, account, stop);
    };
    const KeychainClient held = test::loggingKeychain(log, locked);
    answer("hal");
    auto [executor, pool, store] = quittable(deps(held, test::loggingDefaults(log, defaults)));
    signInRemembered(*store);
    ASSERT_TRUE(unlocked.waitForArrivals());
    executor->runUntilIdle();
    store.reset();
    EXPECT_FALSE(waited->stop_requested()) << "the sign-in screen going does not end the wait";
    EXPECT_TRUE(pool->shutdown(std::chrono::seconds(20)));
    EXPECT_EQ(log->all(), (std::vector<std::string>{"set loginKeychainItemsLeft=true", "save username=hal",
                                                    "set loginRememberMe=false"}));
    EXPECT_EQ(keychain.load("username", {}), std::nullopt);
}

// "loginRememberMe" says a sign-in is remembered only when the keyring holds both items; a
// password is not offered once the name was refused.
TEST_F(LoginTest, TheSwitchIsWrittenOnOnlyWhenBothItemsWereSaved) {
    struct Row {
        const char* name;
        std::vector<std::string> refused;
        std::vector<std::string> log;
    };
    const std::vector<Row> rows = {
        {"both saved", {}, rememberedLog("ivy", "pw")},
        {"the name refused", {"username"},
         {"set loginKeychainItemsLeft=true", "save username=ivy", "set loginRememberMe=false"}},
        {"the password refused", {"password"},
         {"set loginKeychainItemsLeft=true", "save username=ivy", "save password=pw", "set loginRememberMe=false"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        log = std::make_shared<CallLog>();
        defaults = UserDefaults::inMemory();
        defaults.setBool(true, "loginRememberMe");
        KeychainClient refusing = KeychainClient::inMemory();
        refusing.save = [refused = row.refused, inner = refusing.save](const std::string& value,
                                                                       const std::string& account, std::stop_token stop) {
            if (std::find(refused.begin(), refused.end(), account) != refused.end()) return false;
            return inner(value, account, stop);
        };
        answer("ivy");
        auto store = makeStore(deps(test::loggingKeychain(log, refusing), test::loggingDefaults(log, defaults)));
        fill(*store, "ivy", "pw", true);
        store->send(Feature::LoginTapped{}, [](State& s) { s.isLoading = true; });
        store->receive(Feature::LoginResponse{Outcome::success(LoginResponse{true, "ivy"})},
                       [](State& s) { s.isLoading = false; });
        store->finish();
        EXPECT_EQ(log->all(), row.log);
        EXPECT_EQ(defaults.boolForKey("loginRememberMe"), row.refused.empty());
    }
}

// The settings file refuses some of a choice's writes (a full disk, a folder that cannot be
// written): the user is told. A forget still deletes the items; a remember keeps no password, or
// takes it away again. Either way the next start fills nothing.
TEST_F(LoginTest, AChoiceTheSettingsFileRefusesIsToldAndNoPasswordStays) {
    using Fails = std::function<bool(const std::string& key, bool value)>;
    const auto writing = [](std::string key, std::optional<bool> value = std::nullopt) -> Fails {
        return [key, value](const std::string& k, bool v) { return k == key && (!value || v == *value); };
    };
    const std::string note = "loginKeychainItemsLeft";
    const std::string remembered = "loginRememberMe";
    const std::string forgetMessage(Feature::kForgetNotSavedMessage);
    const std::string rememberMessage(Feature::kRememberNotSavedMessage);
    struct Row {
        const char* name;
        bool remember;
        Fails fails;
        std::vector<std::string> log;   // every write tried, and the keyring's
    };
    const std::vector<Row> rows = {
        {"forget: the note cannot be written", false, writing(note, true),
         {"set loginKeychainItemsLeft=true", "set loginRememberMe=false", "delete username", "delete password"}},
        {"forget: the switch cannot be turned off", false, writing(remembered), kForgottenLog},
        {"forget: nothing can be written", false, [](const std::string&, bool) { return true; },
         {"set loginKeychainItemsLeft=true", "set loginRememberMe=false", "delete username", "delete password"}},
        {"remember: the note cannot be written", true, writing(note, true), {"set loginKeychainItemsLeft=true"}},
        {"remember: the switch cannot be turned on", true, writing(remembered, true),
         {"set loginKeychainItemsLeft=true", "save username=new", "save password=new-pw", "set loginRememberMe=true",
          "delete username", "delete password"}},
        {"remember: the note cannot be cleared", true, writing(note, false),
         joined(rememberedLog("new", "new-pw"), {"delete username", "delete password"})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        log = std::make_shared<CallLog>();
        keychain = KeychainClient::inMemory();
        defaults = UserDefaults::inMemory();
        if (!row.remember) {
            keychain.save("old", "username", {});
            keychain.save("old-pw", "password", {});
            defaults.setBool(true, remembered);
        }
        answer("new");
        const test::RecordingAlert alerts;
        {
            const UserDefaults refusing = test::loggingDefaults(log, test::failingDefaults(defaults, row.fails));
            auto store = makeStore(deps(test::loggingKeychain(log, keychain), refusing, alerts.client()));
            fill(*store, "new", "new-pw", row.remember);
            store->send(Feature::LoginTapped{}, [](State& s) { s.isLoading = true; });
            store->receive(Feature::LoginResponse{Outcome::success(LoginResponse{true, "new"})},
                           [](State& s) { s.isLoading = false; });
            store->finish();
        }
        EXPECT_EQ(log->all(), row.log);
        EXPECT_EQ(alerts.all(), std::vector<std::string>{row.remember ? rememberMessage : forgetMessage});
        EXPECT_EQ(keychain.load("username", {}), std::nullopt);
        EXPECT_EQ(keychain.load("password", {}), std::nullopt);

        // The next start, on a disk that takes writes again, fills nothing.
        auto store = makeStore(deps(keychain, defaults));
        store->send(Feature::OnAppear{}, [](State&) {});
        store->finish();   // fails for a RememberedLoaded
        EXPECT_EQ(keychain.load("password", {}), std::nullopt);
    }
}

// An earlier sign-in was remembered and the settings file refuses the next remember's note: that
// password is not kept, the earlier pair is, and the next start offers it; what the user is told
// says both.
TEST_F(LoginTest, ARefusedRememberSaysTheEarlierRememberedSignInIsStillKept) {
    keychain.save("old", "username", {});
    keychain.save("old-pw", "password", {});
    defaults.setBool(true, "loginRememberMe");
    answer("new");
    const test::RecordingAlert alerts;
    {
        const UserDefaults refusing = test::failingDefaults(
            defaults, [](const std::string& key, bool value) { return key == "loginKeychainItemsLeft" && value; });
        auto store = makeStore(deps(keychain, refusing, alerts.client()));
        fill(*store, "new", "new-pw", true);
        store->send(Feature::LoginTapped{}, [](State& s) { s.isLoading = true; });
        store->receive(Feature::LoginResponse{Outcome::success(LoginResponse{true, "new"})},
                       [](State& s) { s.isLoading = false; });
        store->finish();
    }
    EXPECT_EQ(alerts.all(), std::vector<std::string>{std::string(Feature::kRememberNotSavedEarlierKeptMessage)});
    EXPECT_EQ(keychain.load("password", {}), "old-pw");

    auto store = makeStore(deps(keychain, defaults));
    store->send(Feature::OnAppear{}, [](State&) {});
    store->receive(Feature::RememberedLoaded{"old", "old-pw", {}}, [](State& s) {
        s.username = "old";
        s.password = "old-pw";
        s.rememberMe = true;
    });
}

// A forget is on disk before the user is signed in: a process killed once the main screen shows
// still forgets. The settings file is held here; the outcome waits for it.
TEST_F(LoginTest, AForgetsIntentIsWrittenBeforeTheSignInIsDelivered) {
    keychain.save("ann", "username", {});
    keychain.save("pw", "password", {});
    defaults.setBool(true, "loginRememberMe");
    Gate disk;
    UserDefaults held = test::loggingDefaults(log, defaults);
    held.setBool = [disk, inner = held.setBool](bool value, const std::string& key) {
        disk.wait();
        return inner(value, key);
    };
    answer("ann");
    auto [executor, pool, store] = quittable(deps(test::loggingKeychain(log, keychain), held));
    store->send(Binding::set(&State::username, std::string("ann")));
    store->send(Binding::set(&State::password, std::string("pw")));
    store->send(Feature::LoginTapped{});
    ASSERT_TRUE(disk.waitForArrivals());
    executor->runUntilIdle();
    EXPECT_TRUE(store->state().isLoading) << "the outcome waits for the forget's intent";
    EXPECT_EQ(keychain.load("password", {}), "pw");
    disk.open();
    ASSERT_TRUE(executor->waitAndRunOne(std::chrono::seconds(20)));
    EXPECT_FALSE(store->state().isLoading);
    EXPECT_TRUE(pool->shutdown(std::chrono::seconds(20)));
    EXPECT_EQ(log->all(), kForgottenLog);
    EXPECT_EQ(keychain.load("password", {}), std::nullopt);
}

// The same on a disk that truly takes no more: the settings file is left byte for byte, the user
// is told, and neither choice leaves a password behind. The app lock, in the same file, still
// reads on.
TEST_F(LoginTest, OnAFullDiskTheSettingsFileStaysWholeAndTheUserIsTold) {
    struct Row {
        const char* name;
        bool remember;
        std::string file;
        std::string_view told;
    };
    const std::vector<Row> rows = {
        {"forget", false, "[General]\nbiometricLockEnabled=true\nloginRememberMe=true\n",
         Feature::kForgetNotSavedMessage},
        {"remember", true, "[General]\nbiometricLockEnabled=true\n", Feature::kRememberNotSavedMessage},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const testing::TempFolder folder;
        const std::filesystem::path file = folder.path() / "tessarin" / "tessarin.conf";
        testing::writeAll(file, row.file);
        const UserDefaults settings = settingsFileDefaults(file);
        keychain = KeychainClient::inMemory();
        if (!row.remember) {
            keychain.save("old", "username", {});
            keychain.save("old-pw", "password", {});
        }
        answer("new");
        const test::RecordingAlert alerts;
        {
            const testing::FileSizeLimit full(10);
            auto store = makeStore(deps(keychain, settings, alerts.client()));
            fill(*store, "new", "new-pw", row.remember);
            store->send(Feature::LoginTapped{}, [](State& s) { s.isLoading = true; });
            store->receive(Feature::LoginResponse{Outcome::success(LoginResponse{true, "new"})},
                           [](State& s) { s.isLoading = false; });
            store->finish();
        }
        EXPECT_EQ(testing::readAll(file), row.file);
        EXPECT_EQ(alerts.all(), std::vector<std::string>{std::string(row.told)});
        EXPECT_EQ(keychain.load("password", {}), std::nullopt);
        EXPECT_TRUE(settings.boolForKey("biometricLockEnabled"));
    }
}

TEST_F(LoginTest, TheSwitchIsTakenAtTheTap) {
    Gate service;
    api.login = [service](const LoginRequest& request, std::stop_token) {
        service.wait();
        return LoginResponse{true, request.username};
    };
    auto store = makeStore(loggedDeps());
    fill(*store, "carol", "pw", true);
    store->send(Feature::LoginTapped{}, [](State& s) { s.isLoading = true; });
    ASSERT_TRUE(service.waitForArrivals());
    store->send(Binding::set(&State::rememberMe, false), [](State& s) { s.rememberMe = false; });
    store->send(Binding::set(&State::username, std::string("edited")), [](State& s) { s.username = "edited"; });
    service.open();
    store->receive(Feature::LoginResponse{Outcome::success(LoginResponse{true, "carol"})},
                   [](State& s) { s.isLoading = false; });
    store->finish();
    EXPECT_EQ(log->all(), rememberedLog("carol", "pw"));
}

TEST_F(LoginTest, AFailureShowsItsMessageAndTouchesNothingStored) {
    struct Row {
        const char* name;
        std::function<LoginResponse()> fails;
        TessAPIError reported;
    };
    const std::vector<Row> rows = {
        {"not authenticated", [] () -> LoginResponse { throw TessAPIError::notAuthenticated(); },
         TessAPIError::notAuthenticated()},
        {"undecodable reply", [] () -> LoginResponse { throw TessAPIError::decodingError("no username"); },
         TessAPIError::decodingError("no username")},
        {"transfer", [] () -> LoginResponse { throw TransportError(TransportError::Kind::offline); },
         TessAPIError::networkError(std::string(TransportError(TransportError::Kind::offline).description()))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        api.login = [fails = row.fails](const LoginRequest&, std::stop_token) { return fails(); };
        auto store = makeStore(deps(test::untouchableKeychain(), test::untouchableDefaults()));
        fill(*store, "dave", "pw", true);
        store->send(Feature::LoginTapped{}, [](State& s) { s.isLoading = true; });
        store->receive(Feature::LoginResponse{Outcome::failure(row.reported)}, [&](State& s) {
            s.isLoading = false;
            s.errorMessage = row.reported.userMessage();
        });
    }
}

TEST_F(LoginTest, ANewTapClearsTheBannerAndTheReducerDoesNotGuardARunningRequest) {
    answer("erin");
    State failed;
    failed.username = "erin";
    failed.password = "pw";
    failed.errorMessage = "Please log in to continue.";
    auto store = makeStore(loggedDeps(), failed);
    store->send(Feature::LoginTapped{}, [](State& s) {
        s.isLoading = true;
        s.errorMessage.reset();
    });
    store->send(Feature::LoginTapped{}, [](State&) {});
    const auto reply = Feature::LoginResponse{Outcome::success(LoginResponse{true, "erin"})};
    store->receive(reply, [](State& s) { s.isLoading = false; });
    store->receive(reply, [](State&) {});
    EXPECT_EQ(requests->seen.size(), 2u);
}

TEST_F(LoginTest, PrintingTheStateHidesThePassword) {
    State state;
    state.username = "frank";
    state.password = "hunter2";
    std::ostringstream text;
    text << state;
    EXPECT_EQ(text.str().find("hunter2"), std::string::npos);
    EXPECT_NE(text.str().find("frank"), std::string::npos);
}

}  // namespace login_feature_test
}  // namespace
}  // namespace tess
