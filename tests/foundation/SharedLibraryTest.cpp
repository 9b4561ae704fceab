#include "core/foundation/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace tess;

TEST(SharedLibrary, OpensBySonameAndResolvesFunctions) {
    const SharedLibrary library("libm.so.6");
    double (*cube)(double) = nullptr;
    library.resolve("cbrt", cube);
    ASSERT_NE(cube, nullptr);
    EXPECT_DOUBLE_EQ(cube(27.0), 3.0);
}

TEST(SharedLibrary, AMissingLibraryOrFunctionIsNamed) {
    const struct {
        const char* name;
        std::string soname;
        const char* function;
        std::string message;
    } cases[] = {
        {"no such library", "libtessarin-absent.so.1", "f", "libtessarin-absent.so.1 could not be loaded"},
        {"no such function", "libm.so.6", "tessarin_absent", "libm.so.6 has no function tessarin_absent"},
        {"a path", "/usr/lib/libm.so.6", "cbrt", "\"/usr/lib/libm.so.6\" is not a library's soname"},
        {"a relative path", "./libm.so.6", "cbrt", "\"./libm.so.6\" is not a library's soname"},
        {"no name", "", "cbrt", "\"\" is not a library's soname"},
    };
    for (const auto& c : cases) {
        try {
            void (*function)() = nullptr;
            SharedLibrary(c.soname).resolve(c.function, function);
            ADD_FAILURE() << c.name << ": resolved";
        } catch (const SharedLibrary::Missing& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.name;
        }
    }
}
