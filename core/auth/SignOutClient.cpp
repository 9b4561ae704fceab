#include "core/auth/SignOutClient.h"

#include "core/BuildConfig.h"
#include "core/api/HttpRequest.h"
#include "core/api/PinnedSession.h"
#include "core/foundation/Unimplemented.h"

#include <exception>
#include <utility>
#include <vector>

namespace tess {

SignOutClient SignOutClient::make(std::string origin, std::shared_ptr<PinnedSession> session) {
    SignOutClient client;
    client.signOut = [origin = std::move(origin), session = std::move(session)](std::stop_token stop) {
        const std::vector<std::string> cookies = session->takeCookies();
        if (cookies.empty()) return;   // no session to end
        HttpRequest request;
        request.method = "POST";
        request.url = origin + "/api/logout";
        try {
            session->dataWithCookies(std::move(request), cookies, std::move(stop));
        } catch (const std::exception&) {
            // Signed out here all the same; the service's session then ends by its own expiry.
        }
    };
    return client;
}

SignOutClient SignOutClient::liveValue() { return make(build::kWebOrigin, PinnedSession::shared()); }

SignOutClient SignOutClient::testValue() {
    SignOutClient client;
    client.signOut = [](std::stop_token) { unimplemented("signOut.signOut"); };
    return client;
}

}  // namespace tess
