#pragma once

#include <string>

#include "core/app/AppFeature.h"

namespace tess::testing {

// A successful sign-in as the sign-in feature reports it.
inline AppFeature::Action signedIn(const std::string& username) {
    return AppFeature::Unauthenticated{AuthFlowFeature::Login{
        LoginFeature::LoginResponse{Result<LoginResponse, TessAPIError>::success(LoginResponse{true, username})}}};
}

}  // namespace tess::testing
