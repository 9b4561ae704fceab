#pragma once
// The real keyring daemon of the test's session (tests/keychain/run-with-keyring.sh), asked over
// the bus without ever starting one: a daemon gone stays gone. No GLib here: Qt's test programs
// include it too.

#include <optional>

namespace tess::testing::real_keyring {

// The login collection's password, as run-with-keyring.sh gives it.
inline constexpr const char* kPassword = "keyring-test-password";

// The process that owns the Secret Service's name; nothing when nobody does.
std::optional<unsigned> process();
// It answers a call.
bool answers();
std::optional<bool> loginLocked();
// The user's session locks the login collection (no prompt is needed for that); true once locked.
bool lockLogin();

}  // namespace tess::testing::real_keyring
