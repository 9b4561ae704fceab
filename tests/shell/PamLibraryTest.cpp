#include "app/PamLibrary.h"

#include <gtest/gtest.h>

using namespace tess;

TEST(PamLibrary, AMissingLibraryOrFunctionIsNamed) {
    try {
        const PamLibrary library{SharedLibrary("libtessarin-absent.so.0")};
        ADD_FAILURE() << "opened a library that does not exist";
    } catch (const SharedLibrary::Missing& error) {
        EXPECT_STREQ(error.what(), "libtessarin-absent.so.0 could not be loaded");
    }
    try {
        const PamLibrary library{SharedLibrary("libm.so.6")};
        ADD_FAILURE() << "opened a library without PAM's functions";
    } catch (const SharedLibrary::Missing& error) {
        EXPECT_STREQ(error.what(), "libm.so.6 has no function pam_start");
    }
}

TEST(PamLibrary, TheSystemLibraryOpensOnce) {
    const auto library = PamLibrary::shared();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(PamLibrary::shared(), library);
    EXPECT_STREQ(library->strerror(nullptr, PAM_SUCCESS), "Success");
}
