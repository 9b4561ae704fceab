#include "core/platform/SecretLibrary.h"

#include <gtest/gtest.h>

using namespace tess;

TEST(SecretLibrary, AMissingLibraryOrFunctionIsNamed) {
    EXPECT_THROW(SecretLibrary(SharedLibrary("libtessarin-absent.so.0")), SharedLibrary::Missing);
    try {
        const SecretLibrary library{SharedLibrary("libm.so.6")};
        ADD_FAILURE() << "opened a library without libsecret's functions";
    } catch (const SharedLibrary::Missing& error) {
        EXPECT_STREQ(error.what(), "libm.so.6 has no function secret_service_get_type");
    }
}

TEST(SecretLibrary, TheSystemLibraryOpensOnce) {
    const auto library = SecretLibrary::shared();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(SecretLibrary::shared(), library);
    SecretValue* value = library->value_new("abc", 3, "text/plain");
    gsize length = 0;
    const gchar* bytes = library->value_get(value, &length);
    EXPECT_EQ(std::string(bytes, length), "abc");
    library->value_unref(value);
}
