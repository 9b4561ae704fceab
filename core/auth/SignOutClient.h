#pragma once
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>

namespace tess {

class PinnedSession;

// Ends the service's session. The cookies leave the shared session at once, so nothing sent
// afterwards carries them; then the logout request goes out carrying exactly those cookies, on a
// request of its own, so a sign-in made meanwhile keeps its new cookies. Failures are dropped.
// Blocks until the logout request ended: call it from an effect.
struct SignOutClient {
    std::function<void(std::stop_token)> signOut;

    static constexpr std::string_view dependencyKey = "signOut";

    // origin: "https://" and the service's host, no trailing slash.
    static SignOutClient make(std::string origin, std::shared_ptr<PinnedSession> session);

    static SignOutClient liveValue();   // the build's web origin and the process-wide session
    static SignOutClient testValue();   // reports itself unimplemented
};

}  // namespace tess
