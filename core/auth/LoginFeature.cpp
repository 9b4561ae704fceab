#include "core/auth/LoginFeature.h"

#include <ostream>
#include <stop_token>
#include <type_traits>
#include <utility>

#include "core/api/APIClient.h"
#include "core/api/ServiceCall.h"
#include "core/auth/KeychainWriteQueue.h"
#include "core/foundation/TextRules.h"
#include "core/platform/KeychainClient.h"
#include "core/platform/UserAlert.h"
#include "core/platform/UserDefaults.h"
#include "core/store/Compose.h"
#include "core/store/FieldPrinter.h"
#include "core/store/MustFinish.h"
#include "core/store/Redacted.h"

namespace tess {
namespace {

using Feature = LoginFeature;
using State = Feature::State;
using Action = Feature::Action;

constexpr std::string_view kUnknownError = "An unknown error occurred.";

const std::string kUsername(Feature::kUsernameAccount);
const std::string kPassword(Feature::kPasswordAccount);
const std::string kRememberMe(UserDefaults::kLoginRememberMe);
const std::string kItemsLeft(UserDefaults::kLoginKeychainItemsLeft);

// The keyring and the switches never change what signing in does: the keyring's failures are
// dropped; a switch that could not be written is told to the user when a choice is lost by it.
std::optional<std::string> keychainLoad(const KeychainClient& keychain, const std::string& account,
                                        const std::stop_token& stop) {
    try {
        return keychain.load(account, stop);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool keychainSave(const KeychainClient& keychain, const std::string& value, const std::string& account,
                  const std::stop_token& stop) {
    try {
        return keychain.save(value, account, stop);
    } catch (const std::exception&) {
        return false;
    }
}

bool keychainDelete(const KeychainClient& keychain, const std::string& account, const std::stop_token& stop) {
    try {
        return keychain.delete_(account, stop);
    } catch (const std::exception&) {
        return false;
    }
}

bool readFlag(const UserDefaults& defaults, const std::string& key) {
    try {
        return defaults.boolForKey(key);
    } catch (const std::exception&) {
        return false;
    }
}

// True when the value is on disk.
bool writeFlag(const UserDefaults& defaults, const std::string& key, bool value) {
    try {
        return defaults.setBool(value, key);
    } catch (const std::exception&) {
        return false;
    }
}

bool rememberedFlag(const UserDefaults& defaults) { return readFlag(defaults, kRememberMe); }
bool writeRememberedFlag(const UserDefaults& defaults, bool value) { return writeFlag(defaults, kRememberMe, value); }

// Written only when it changes: most sign-ins leave it as it is. Each write is on disk when it
// returns, so a process killed at any later point finds it. True when the note says `left`.
bool noteItemsLeft(const UserDefaults& defaults, bool left) {
    return readFlag(defaults, kItemsLeft) == left || writeFlag(defaults, kItemsLeft, left);
}

void tell(const UserAlert& alert, std::string_view message) {
    try {
        alert.show(std::string(message));
    } catch (const std::exception&) {
    }
}

// Deletes both items, the password also when the name's delete failed. True when both are gone.
bool deleteBoth(const KeychainClient& keychain, const std::stop_token& quit) {
    const bool name = keychainDelete(keychain, kUsername, quit);
    const bool password = keychainDelete(keychain, kPassword, quit);
    return name && password;
}

// Removes the items that a forget or a remember left unfinished: the keyring missed it, or the
// process ended in the middle. Once the app quits no further delete begins: the next start tries
// again. The switch goes off before the note does: nothing is offered once the items are gone.
void removeItemsLeft(const KeychainClient& keychain, const UserDefaults& defaults, const std::stop_token& quit) {
    if (!readFlag(defaults, kItemsLeft)) return;
    const bool name = !quit.stop_requested() && keychainDelete(keychain, kUsername, quit);
    const bool password = !quit.stop_requested() && keychainDelete(keychain, kPassword, quit);
    if (!name || !password) return;
    if (rememberedFlag(defaults)) writeRememberedFlag(defaults, false);
    writeFlag(defaults, kItemsLeft, false);
}

// Runs queued keyring work on this effect's thread. Begun, it runs to its end (the queue may hand
// it a later sign-in's choice), and the quit waits for it, though not for a user at the
// keyring's unlock prompt.
Effect<Action> leftoversRemoval(const Dependencies& deps) {
    return Effect<Action>::run([keychain = deps.get<KeychainClient>(), defaults = deps.get<UserDefaults>(),
                                queue = deps.get<KeychainWriteQueue>()](Send<Action>, std::stop_token stop) {
        const auto finishing = MustFinish::begin(stop);
        if (!finishing) return;
        // Behind a sign-in's choice still being written, never in place of one.
        const bool mine = queue.enqueueUnlessWaiting(
            [keychain, defaults, quit = finishing->quitToken()] { removeItemsLeft(keychain, defaults, quit); });
        if (mine) queue.drain();
    });
}

// Loads the remembered credentials, only when the switch says so and both items are there. The
// switches are read here (the user defaults are a local file); the keyring is asked off the main
// thread. A keyring that waits for the user's unlock is left at once when this screen goes or
// the app quits. While a forget or a remember is unfinished, whatever the switch says, nothing
// is filled from the keyring: its items are removed instead.
Effect<Action> restore(const State& state, const Dependencies& deps) {
    const UserDefaults& defaults = deps.get<UserDefaults>();
    if (readFlag(defaults, kItemsLeft)) return leftoversRemoval(deps);
    if (!rememberedFlag(defaults)) return Effect<Action>::none();
    Feature::Shown shown{state.username, state.password, state.rememberMe};
    return Effect<Action>::run([keychain = deps.get<KeychainClient>(), shown = std::move(shown)](Send<Action> send,
                                                                                                std::stop_token stop) {
               auto username = keychainLoad(keychain, kUsername, stop);
               if (!username || stop.stop_requested()) return;
               auto password = keychainLoad(keychain, kPassword, stop);
               if (!password) return;
               send(Feature::RememberedLoaded{std::move(*username), std::move(*password), shown});
           })
        .cancellable(Feature::CancelID::restore, true);
}

// The remembered name and password go in together, and only into the fields as they were shown:
// a name typed meanwhile must not be signed in with the remembered account's password.
void fillRemembered(State& state, const Feature::RememberedLoaded& loaded) {
    if (state.username != loaded.shown.username || state.password != loaded.shown.password) return;
    state.username = loaded.username;
    state.password = loaded.password;
    if (state.rememberMe == loaded.shown.rememberMe) state.rememberMe = true;
}

// What keeping a sign-in's choice reaches.
struct Keeper {
    KeychainClient keychain;
    UserDefaults defaults;
    KeychainWriteQueue queue;
    UserAlert alert;
};

// A sign-in's choice is kept in this order, so that a process killed at any step never offers a
// forgotten password, nor a name with another sign-in's password, and never leaves an item
// nothing will remove. The intent comes first, on disk before the keyring is touched: the items
// are noted as left (a start that finds the note removes them and fills nothing) and, for a
// forget, the switch goes off. The note is cleared only once the keyring holds what was chosen:
// both items saved (then the switch goes on first) or both gone. A password is not kept for a
// name the keyring refused. `quit` ends a wait for the keyring's unlock prompt; nothing else stops
// this.

// A forget's intent, written before its sign-in's outcome is delivered. Either write helps alone:
// the switch is turned off even when the note could not be written. True when both are on disk.
bool writeForgetIntent(const UserDefaults& defaults) {
    const bool noted = noteItemsLeft(defaults, true);
    return writeRememberedFlag(defaults, false) && noted;
}

// The rest of a forget. The items go whether or not its intent could be written.
void forget(const Keeper& keeper, const std::stop_token& quit) {
    if (!deleteBoth(keeper.keychain, quit)) return;
    keeper.queue.recordUnlessOverruled([&] { noteItemsLeft(keeper.defaults, false); });
}

// A remember. Without the note on disk nothing is saved, and an earlier remembered sign-in stays
// as it was (told as such); a record that cannot be written takes the items away again (the note
// stays: a start removes what the deletes miss). Either is told.
void remember(const Keeper& keeper, const LoginRequest& request, const std::stop_token& quit) {
    if (!noteItemsLeft(keeper.defaults, true)) {
        // The note is not set (its write failed), so the switch alone says what the next start offers.
        tell(keeper.alert, rememberedFlag(keeper.defaults) ? Feature::kRememberNotSavedEarlierKeptMessage
                                                           : Feature::kRememberNotSavedMessage);
        return;
    }
    const bool kept = keychainSave(keeper.keychain, request.username, kUsername, quit) &&
                      keychainSave(keeper.keychain, request.password, kPassword, quit);
    if (!kept) {
        writeRememberedFlag(keeper.defaults, false);
        return;
    }
    bool recorded = true;
    keeper.queue.recordUnlessOverruled([&] {
        recorded = writeRememberedFlag(keeper.defaults, true) && noteItemsLeft(keeper.defaults, false);
    });
    if (recorded) return;
    deleteBoth(keeper.keychain, quit);
    tell(keeper.alert, Feature::kRememberNotSavedMessage);
}

// The outcome is delivered first: signing in never waits for the keyring; only a forget's intent
// is written before it, so that a process killed once the user is signed in still forgets.
// Keeping the choice then runs to its end on this thread, even once the signed-out state (and so
// this effect) is gone, and the quit waits for it, though not for a user who has not unlocked the
// keyring. The choices of successive sign-ins go through one queue, queued before the delivery so
// that their order is that of the sign-ins: the last one's choice is what stays, and one still
// waiting is replaced.
Effect<Action> loginTapped(State& state, const Dependencies& deps) {
    if (state.username.empty() || state.password.empty()) {
        state.errorMessage = std::string(Feature::kRequiredMessage);
        return Effect<Action>::none();
    }
    state.isLoading = true;
    state.errorMessage.reset();
    // Taken now: later edits and a flipped switch do not reach this sign-in.
    LoginRequest request{trimWhitespace(state.username), state.password};
    Keeper keeper{deps.get<KeychainClient>(), deps.get<UserDefaults>(), deps.get<KeychainWriteQueue>(),
                  deps.get<UserAlert>()};
    return Effect<Action>::run([api = deps.get<APIClient>(), keeper = std::move(keeper), request = std::move(request),
                                rememberMe = state.rememberMe](Send<Action> send, std::stop_token stop) {
        auto result = callService<LoginResponse>([&] { return api.login(request, stop); }, kUnknownError);
        // Before the delivery, which ends this effect: from here keeping the choice cannot be lost.
        const auto finishing = result.ok() ? MustFinish::begin(stop) : std::nullopt;
        bool mine = false;
        if (finishing && rememberMe) {
            mine = keeper.queue.enqueue(
                [keeper, request, quit = finishing->quitToken()] { remember(keeper, request, quit); });
        } else if (finishing) {
            bool intentWritten = false;
            mine = keeper.queue.enqueueWithIntent(
                [keeper, quit = finishing->quitToken()] { forget(keeper, quit); },
                [&] { intentWritten = writeForgetIntent(keeper.defaults); });
            if (!intentWritten) tell(keeper.alert, Feature::kForgetNotSavedMessage);
        }
        send(Feature::LoginResponse{std::move(result)});
        if (mine) keeper.queue.drain();
    });
}

Effect<Action> ownLogic(State& state, const Action& action, const Dependencies& deps) {
    return std::visit(
        [&](const auto& a) -> Effect<Action> {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, Feature::OnAppear>) {
                return restore(state, deps);
            } else if constexpr (std::is_same_v<A, Feature::RememberedLoaded>) {
                fillRemembered(state, a);
            } else if constexpr (std::is_same_v<A, Feature::LoginTapped>) {
                return loginTapped(state, deps);
            } else if constexpr (std::is_same_v<A, Feature::LoginResponse>) {
                state.isLoading = false;
                if (!a.result.ok()) state.errorMessage = a.result.error().userMessage();
            }
            // Binding: written by the binding stage. NavigateToRegister is for the parent.
            return Effect<Action>::none();
        },
        action);
}

}  // namespace

Effect<Action> LoginFeature::reduce(State& state, const Action& action, const Dependencies& deps) {
    return Compose<State, Action>(state, action, deps).binding().then(ownLogic);
}

std::ostream& operator<<(std::ostream& os, const LoginFeature::State& s) {
    return FieldPrinter(os, "LoginFeature.State")
        .field("username", s.username)
        .field("password", Redacted(s.password))
        .field("rememberMe", s.rememberMe)
        .field("isLoading", s.isLoading)
        .field("errorMessage", s.errorMessage)
        .end();
}

std::ostream& operator<<(std::ostream& os, const LoginFeature::RememberedLoaded& a) {
    return FieldPrinter(os, "RememberedLoaded")
        .field("username", a.username)
        .field("password", Redacted(a.password))
        .field("shown.username", a.shown.username)
        .field("shown.password", Redacted(a.shown.password))
        .field("shown.rememberMe", a.shown.rememberMe)
        .end();
}

std::ostream& operator<<(std::ostream& os, const LoginFeature::LoginResponse& action) {
    os << "LoginResponse(";
    return printResult(os, action.result) << ')';
}

}  // namespace tess
