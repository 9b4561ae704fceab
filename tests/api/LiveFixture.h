#pragma once
// A live client, its transport and session, all aimed at a fresh TLS test service.

#include "core/api/APIClient.h"
#include "core/api/PinnedSession.h"
#include "core/api/Transport.h"
#include "core/api/TransportError.h"
#include "core/models/TessAPIError.h"
#include "tests/support/TestPki.h"
#include "tests/support/TestService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <variant>

namespace tess::test {

class LiveFixture : public ::testing::Test {
protected:
    TestService service;
    std::shared_ptr<PinnedSession> session = std::make_shared<PinnedSession>(
        "localhost", std::vector<std::string>{TestPki::shared().rsa().intermediateSpki},
        TestPki::shared().rsa().rootPem, std::chrono::seconds(10));
    Transport transport{service.origin(), session};
    APIClient client = APIClient::makeLive(service.origin(), session);
};

// What a call ended with: nothing, a service error, or a transfer error.
using Failure = std::variant<std::monostate, TessAPIError, TransportError>;

inline Failure failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const TessAPIError& error) {
        return error;
    } catch (const TransportError& error) {
        return error;
    }
    return std::monostate{};
}

inline std::string describe(const Failure& failure) {
    std::ostringstream text;
    if (auto* api = std::get_if<TessAPIError>(&failure)) text << *api;
    else if (auto* transfer = std::get_if<TransportError>(&failure)) text << *transfer;
    else text << "no failure";
    return text.str();
}

}  // namespace tess::test
