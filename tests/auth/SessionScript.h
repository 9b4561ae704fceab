#pragma once
// Service replies for sign-out tests: sign-ins handing out the cookie "sid=A", then "sid=B"; a
// logout that answers only once its gate opens and then clears the cookie.

#include <atomic>
#include <memory>
#include <string>

#include "core/store/Gate.h"
#include "tests/support/TestService.h"

namespace tess::test {

inline void scriptSignInsAThenB(TestService& service) {
    auto signIns = std::make_shared<std::atomic<int>>(0);
    service.handle("POST", "/api/login", [signIns](const RecordedRequest&) {
        ScriptedReply reply = ScriptedReply::json(200, R"({"success":true,"username":"alice"})");
        const char* id = ++*signIns == 1 ? "A" : "B";
        reply.headers = {{"Set-Cookie", std::string("sid=") + id + "; Path=/; Secure; HttpOnly"}};
        return reply;
    });
}

inline void scriptHeldLogout(TestService& service, const Gate& held) {
    service.handle("POST", "/api/logout", [held](const RecordedRequest&) {
        held.wait();
        ScriptedReply reply = ScriptedReply::json(200, R"({"success":true})");
        reply.headers = {{"Set-Cookie", "sid=; Path=/; Max-Age=0"}};
        return reply;
    });
}

}  // namespace tess::test
