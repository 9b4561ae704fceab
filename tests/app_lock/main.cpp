#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "tests/support/Sanitizers.h"
#include "ui/accessibility/SecretTextMask.h"
#include "ui/design/AccessibleControls.h"

// The lock's tests run with PAM replaced by pam_wrapper, whose stacks each test writes itself; the
// program starts itself again with the wrapper preloaded when it is not (behind the sanitizer's
// runtime, in a sanitizer build).
int main(int argc, char** argv) {
    const char* wrapped = std::getenv("PAM_WRAPPER");
    if (!wrapped || std::strcmp(wrapped, "1") != 0) {
        setenv("PAM_WRAPPER", "1", 1);
        setenv("LD_PRELOAD", TESS_PAM_PRELOAD, 1);
#if defined(TESS_ADDRESS_SANITIZER)
        // The sanitizer refuses libraries opened with RTLD_DEEPBIND; pam_wrapper leaves it out by
        // itself only when it sees GCC's runtime preloaded, not clang's, which is linked in. Debian's
        // pam_wrapper (1.1.4) reads its switch under uid_wrapper's name; later ones under their own.
        setenv("PAM_WRAPPER_DISABLE_DEEPBIND", "1", 1);
        setenv("UID_WRAPPER_DISABLE_DEEPBIND", "1", 1);
#endif
        execv("/proc/self/exe", argv);
        return 127;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tess::AccessibleControls::install();
    tess::SecretTextMask::install();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
