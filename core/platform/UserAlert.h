#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace tess {

// Tells the user of a failure in work that no screen waits for: work that runs on after the
// screen that started it is gone (a sign-in's "Remember me", kept after the sign-in). Safe from
// any thread; returns at once.
struct UserAlert {
    std::function<void(const std::string& message)> show;

    static constexpr std::string_view dependencyKey = "userAlert";

    // The program sets the window's form (ui/app/QtUserAlert.h); unset, the message goes to stderr.
    static UserAlert liveValue();
    // Unset in a test, an alert fails it: a test that expects one sets its own.
    static UserAlert testValue();
};

}  // namespace tess
