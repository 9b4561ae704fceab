#pragma once

#include <functional>
#include <string>

namespace tess {

// Asks the person at the machine to prove they own it (the device owner's own check: a password,
// a fingerprint...). Main thread only.
class OwnerAuthenticator {
public:
    enum class Outcome {
        granted,  // proven, or nothing to prove (no password set)
        refused,  // a wrong answer, or the prompt cancelled
        failed,   // the check itself could not run; `notice` says why, in one line
    };
    struct Answer {
        Outcome outcome = Outcome::failed;
        std::string notice;

        bool operator==(const Answer&) const = default;
    };

    virtual ~OwnerAuthenticator() = default;

    // One attempt; `reason` titles any prompt. `done` runs later, on the main thread, exactly once,
    // unless the authenticator is destroyed first. A call while an attempt runs is answered with
    // `failed` at once.
    virtual void authenticate(const std::string& reason, std::function<void(Answer)> done) = 0;
};

}  // namespace tess
