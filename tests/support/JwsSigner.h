#pragma once
// Signs compact JWS texts (ES256) the way an app store signs its transactions: the header names
// the signing certificate chain in "x5c", leaf first.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/TestPki.h"

namespace tess::test {

class JwsSigner {
public:
    // The chain's leaf key signs; its leaf, intermediate and root go into "x5c".
    explicit JwsSigner(const TestChain& chain = TestPki::shared().ecdsa());
    ~JwsSigner();
    JwsSigner(const JwsSigner&) = delete;
    JwsSigner& operator=(const JwsSigner&) = delete;

    std::string sign(const nlohmann::json& payload) const;

private:
    struct Key;
    std::unique_ptr<Key> key_;
    nlohmann::json header_;
};

// The payload of `jws` when its ES256 signature checks with the leaf of its "x5c" chain and that
// chain leads to `rootPem`; nullopt otherwise.
std::optional<nlohmann::json> verifiedJwsPayload(const std::string& jws, const std::string& rootPem);

}  // namespace tess::test
