#pragma once

#include <QTimer>

#include <functional>
#include <string>

#include "core/platform/OwnerAuthenticator.h"

namespace tess::testing {

// The owner's check always passes (for runs where the lock switch stays off anyway).
class GrantingAuthenticator final : public OwnerAuthenticator {
public:
    void authenticate(const std::string&, std::function<void(Answer)> done) override {
        QTimer::singleShot(0, [done = std::move(done)] { done(Answer{Outcome::granted, {}}); });
    }
};

}  // namespace tess::testing
