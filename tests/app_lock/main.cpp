#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include <unistd.h>

// The lock's tests run with PAM replaced by pam_wrapper, whose stacks each test writes itself; the
// program starts itself again with the wrapper preloaded when it is not (behind the sanitizer's
// runtime, in a sanitizer build).
int main(int argc, char** argv) {
    const char* wrapped = std::getenv("PAM_WRAPPER");
    if (!wrapped || std::strcmp(wrapped, "1") != 0) {
        setenv("PAM_WRAPPER", "1", 1);
        setenv("LD_PRELOAD", TESS_PAM_PRELOAD, 1);
        execv("/proc/self/exe", argv);
        return 127;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
