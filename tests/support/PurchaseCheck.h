#pragma once
// The test service's check of store purchases ("/api/buy/apple/verify"): the posted JWS must be
// signed by a chain that leads to the given root; each transaction id counts once.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ScriptedReply.h"
#include "tests/support/TestPki.h"
#include "tests/support/TestService.h"

namespace tess::test {

class PurchaseCheck {
public:
    // Answers on `service` from now on. Credit packs and tiers by product id (the sample products).
    PurchaseCheck(TestService& service, std::int64_t startingTotal,
                  std::string rootPem = TestPki::shared().ecdsa().rootPem);

    // Every check is answered with `reply` until cleared (nullopt); nothing is counted meanwhile.
    void failWith(std::optional<ScriptedReply> reply);
    // Subscription replies leave out "tier".
    void omitTier(bool omit);

    std::int64_t total() const;
    // Transactions counted, in the order they were first accepted.
    std::vector<std::string> counted() const;
    std::size_t checks() const;        // requests that reached the check, failed ones included
    std::size_t rejectedJws() const;   // requests whose JWS did not verify

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace tess::test
