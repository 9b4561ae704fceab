#include <QApplication>
#include <gtest/gtest.h>

#ifdef TESS_SCREEN_TESTS
#include "ui/accessibility/SecretTextMask.h"
#include "ui/design/AccessibleControls.h"
#endif

// Screens need one QApplication that outlives every widget and is gone before exit handlers run.
// Offscreen unless told otherwise: test discovery runs the program without ctest's environment.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
#ifdef TESS_SCREEN_TESTS
    // Screens read by assistive tools as the app's are.
    tess::AccessibleControls::install();
    tess::SecretTextMask::install();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
