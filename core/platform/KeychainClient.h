#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace tess {

// Small secrets kept by the desktop's keyring, one item per account name under one service name.
// Every operation is synchronous and throws nothing: a load that fails for any reason is absent,
// a save reports only whether the keyring now holds the value, a delete that fails does nothing.
// Nothing is ever written anywhere else. A keyring may be slow to answer, never answer, or hold a
// call for its unlock prompt, so callers keep every operation off the main thread.
//
// `stop` ends at once a call that waits for the user to unlock the keyring; its prompt is left to
// the user, never dismissed. The keyring's own answers are bounded by kCallLimit whatever `stop`
// says.
struct KeychainClient {
    std::function<std::optional<std::string>(const std::string& account, std::stop_token stop)> load;
    // Replaces the account's item with `value` (its bytes, unchanged). True when stored.
    std::function<bool(const std::string& value, const std::string& account, std::stop_token stop)> save;
    // Deleting an item that does not exist is not an error. True when the keyring answered, so no
    // item of the account is left; false when it could not be asked or did not answer in time.
    std::function<bool(const std::string& account, std::stop_token stop)> delete_;

    static constexpr std::string_view dependencyKey = "keychain";
    // The Secret Service wants a label for each item; it carries nothing secret.
    static constexpr std::string_view kItemLabel = "Tessarin sign-in";
    // How long the keyring may take to answer before an operation counts as failed: a keyring
    // answers in milliseconds, while a silent one would hold a D-Bus call for its 25 s time-out.
    static constexpr std::chrono::seconds kCallLimit{5};
    // How long an operation waits for the user at the keyring's unlock prompt. The prompt is the
    // keyring's answer, so the wait is the user's, not a silent peer's; the answers after it are
    // bounded by kCallLimit again.
    static constexpr std::chrono::minutes kUnlockLimit{2};

    // Items of the Secret Service (libsecret) with the string attributes "service" and "account".
    // Without a reachable session bus nothing is asked: loads are absent, writes do nothing. An
    // operation returns within kCallLimit and a moment, answered or not, unless the keyring shows
    // its unlock prompt: then within kUnlockLimit, or at once on `stop`.
    // Once the effect pool running it quits, within a second and a moment.
    // The operations of one such client (and its copies) run one at a time, so the keyring is
    // never asked for two unlock prompts at once: an operation first waits out the one before it,
    // and an unlock prompt that one left up until the keyring has finished with it (the user
    // answered), at most kUnlockLimit; it leaves at once on `stop` or the quit, then counting as
    // not answered.
    static KeychainClient secretService(std::string service);
    // Items held in this value (and its copies) only.
    static KeychainClient inMemory();

    static KeychainClient liveValue();
    static KeychainClient testValue() { return inMemory(); }
};

}  // namespace tess
