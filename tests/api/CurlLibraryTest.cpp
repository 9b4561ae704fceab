#include "core/api/CurlLibrary.h"
#include "core/api/TransportError.h"

#include <gtest/gtest.h>

#include <string>

using namespace tess;

TEST(CurlLibrary, AMissingLibraryOrFunctionIsATransportError) {
    const struct {
        const char* name;
        std::string soname;
    } cases[] = {
        {"no such library", "libtessarin-absent.so.4"},
        {"a library without libcurl's functions", "libm.so.6"},
        {"a path instead of a soname", "/usr/lib/x86_64-linux-gnu/libcurl.so.4"},
        {"a relative path", "./libcurl.so.4"},
        {"no name", ""},
    };
    for (const auto& c : cases) {
        try {
            CurlLibrary::open(c.soname);
            ADD_FAILURE() << c.name << ": opened";
        } catch (const TransportError& error) {
            EXPECT_EQ(error.kind(), TransportError::Kind::unavailable) << c.name;
            EXPECT_EQ(std::string(error.what()), "The network library (libcurl) could not be loaded.") << c.name;
        }
    }
}

TEST(CurlLibrary, TheSystemLibraryOpensWithEveryFunction) {
    const auto library = CurlLibrary::shared();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(CurlLibrary::shared(), library) << "opened once";
    EXPECT_NE(library->multi_info_read, nullptr);
    CURL* easy = library->easy_init();
    ASSERT_NE(easy, nullptr);
    library->easy_cleanup(easy);
}
