#pragma once

#include <string_view>
#include <utility>

#include "core/api/ServiceCall.h"
#include "core/crypto/CryptoError.h"

namespace tess {

// A service call of the stream features: as callService, and a failure of the cipher becomes the
// network case in the cipher's own words (never a type name).
template <class T, class Call>
Result<T, TessAPIError> callStreamService(Call&& call) {
    return callService<T>(
        [&]() -> T {
            try {
                return std::forward<Call>(call)();
            } catch (const CryptoError& error) {
                throw TessAPIError::networkError(error.userMessage());
            }
        },
        "Unknown error");
}

}  // namespace tess
