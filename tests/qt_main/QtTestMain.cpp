#include <QApplication>
#include <gtest/gtest.h>

// Screens need one QApplication that outlives every widget and is gone before exit handlers run.
// Offscreen unless told otherwise: test discovery runs the program without ctest's environment.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
