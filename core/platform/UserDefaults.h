#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace tess {

// The app's own switches (never the suite the widget reads). A missing key reads as false.
// Reads and writes are synchronous and safe from any thread. A write that answers true is
// durable: a process killed, or a machine stopped, after it finds it. One that answers false
// failed (a full disk, a folder that cannot be written) and changed nothing, unless it failed
// only after the new value was in place: what is stored is then read back.
struct UserDefaults {
    std::function<bool(const std::string& key)> boolForKey;
    std::function<bool(bool value, const std::string& key)> setBool;

    static constexpr std::string_view dependencyKey = "standardDefaults";

    // "Remember me" as it stood at the last successful sign-in.
    static constexpr std::string_view kLoginRememberMe = "loginRememberMe";
    // Set, before the keyring is touched, while a forget or a remember is unfinished: the keyring
    // missed it, or the process ended in the middle. While it is set the sign-in screen fills
    // nothing from the keyring, whatever "loginRememberMe" says, and removes the items.
    static constexpr std::string_view kLoginKeychainItemsLeft = "loginKeychainItemsLeft";
    // The app-lock switch of the settings screen.
    static constexpr std::string_view kBiometricLockEnabled = "biometricLockEnabled";

    // Values held in this value (and its copies) only.
    static UserDefaults inMemory();

    // The settings file lives with the Qt layer (ui/platform/QSettingsUserDefaults.h): the program
    // sets that value. Unset, any use reports itself unimplemented rather than forget a switch.
    static UserDefaults liveValue();
    static UserDefaults testValue() { return inMemory(); }
};

}  // namespace tess
