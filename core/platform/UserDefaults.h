#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace tess {

// The app's own switches (never the suite the widget reads). A missing key reads as false.
// Reads and writes are synchronous and safe from any thread; a failed write goes unnoticed.
struct UserDefaults {
    std::function<bool(const std::string& key)> boolForKey;
    std::function<void(bool value, const std::string& key)> setBool;

    static constexpr std::string_view dependencyKey = "standardDefaults";

    // "Remember me" as it stood at the last successful sign-in.
    static constexpr std::string_view kLoginRememberMe = "loginRememberMe";
    // Set while "loginRememberMe" is off and the keyring may still hold a sign-in item: a forget or
    // a remember that the keyring did not finish. The next sign-in screen removes the items.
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
