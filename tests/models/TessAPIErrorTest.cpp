#include "core/models/TessAPIError.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace tess {
namespace {
namespace tess_a_p_i_error_test {

struct MessageCase {
    TessAPIError error;
    std::string expected;
};

TEST(TessAPIError, UserMessages) {
    const MessageCase cases[] = {
        {TessAPIError::serverError("Note creation failed"), "Note creation failed"},
        {TessAPIError::serverError(""), ""},
        {TessAPIError::networkError("The request timed out."), "The request timed out."},
        {TessAPIError::decodingError("key 'notes' missing"), "Unexpected response from server."},
        {TessAPIError::decodingError(""), "Unexpected response from server."},
        {TessAPIError::gone("This note has been destroyed."), "This note has been destroyed."},
        {TessAPIError::notAuthenticated(), "Please log in to continue."},
        {TessAPIError::noCredits(), "No credits remaining. Free credits regenerate weekly, or purchase more."},
        {TessAPIError::rateLimited(), "Too many requests. Please slow down."},
        {TessAPIError::notFound(), "Not found."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.userMessage(), c.expected) << c.error;
    }
}

TEST(TessAPIError, EqualityComparesCaseAndPayload) {
    EXPECT_NE(TessAPIError::serverError("x"), TessAPIError::networkError("x"));
    EXPECT_NE(TessAPIError::serverError("Not found."), TessAPIError::notFound());
    EXPECT_NE(TessAPIError::gone("a"), TessAPIError::gone("b"));
    EXPECT_EQ(TessAPIError::gone("a"), TessAPIError::gone("a"));
    EXPECT_EQ(TessAPIError::notFound(), TessAPIError::notFound());
    EXPECT_NE(TessAPIError::rateLimited(), TessAPIError::noCredits());
}

TEST(TessAPIError, GenericDescriptionIsNotAUserText) {
    const TessAPIError errors[] = {TessAPIError::serverError("secret reply"), TessAPIError::notFound(),
                                   TessAPIError::decodingError("x")};
    for (const auto& e : errors) {
        EXPECT_NE(std::string(e.what()), e.userMessage());
        EXPECT_FALSE(std::string(e.what()).empty());
    }
}

TEST(TessAPIError, PrintsCaseAndPayload) {
    std::ostringstream os;
    os << TessAPIError::gone("expired") << ' ' << TessAPIError::rateLimited();
    EXPECT_EQ(os.str(), "gone(\"expired\") rateLimited");
}

}  // namespace tess_a_p_i_error_test
}  // namespace
}  // namespace tess
