#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tess {

// Small secrets kept by the desktop's keyring, one item per account name under one service name.
// Every operation is synchronous and reports no error: a load that fails for any reason is
// absent, a save or delete that fails does nothing. Nothing is ever written anywhere else.
// A keyring may be slow to answer, never answer, or hold a call for its unlock prompt, so callers
// keep every operation off the main thread; the Secret Service form gives up after kCallLimit.
struct KeychainClient {
    std::function<std::optional<std::string>(const std::string& account)> load;
    // Replaces the account's item with `value` (its bytes, unchanged).
    std::function<void(const std::string& value, const std::string& account)> save;
    // Deleting an item that does not exist is not an error.
    std::function<void(const std::string& account)> delete_;

    static constexpr std::string_view dependencyKey = "keychain";
    // The Secret Service wants a label for each item; it carries nothing secret.
    static constexpr std::string_view kItemLabel = "Tessarin sign-in";
    // How long one operation may take before it counts as failed: a keyring answers in
    // milliseconds, while a silent one would hold a D-Bus call for its 25 s time-out.
    static constexpr std::chrono::seconds kCallLimit{5};

    // Items of the Secret Service (libsecret) with the string attributes "service" and "account".
    // Without a reachable session bus nothing is asked: loads are absent, writes do nothing. An
    // operation returns within kCallLimit and a moment, answered or not.
    static KeychainClient secretService(std::string service);
    // Items held in this value (and its copies) only.
    static KeychainClient inMemory();

    static KeychainClient liveValue();
    static KeychainClient testValue() { return inMemory(); }
};

}  // namespace tess
