#include "ui/platform/XcbSharedImages.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace tess {
namespace {
namespace xcb_shared_images_test {

// The variable as it is now, put back after the test.
class SavedVariable {
public:
    SavedVariable() : saved_(qgetenv(XcbSharedImages::kOffVariable)) {}
    ~SavedVariable() {
        if (saved_.isNull()) {
            qunsetenv(XcbSharedImages::kOffVariable);
        } else {
            qputenv(XcbSharedImages::kOffVariable, saved_);
        }
    }
    SavedVariable(const SavedVariable&) = delete;
    SavedVariable& operator=(const SavedVariable&) = delete;

private:
    QByteArray saved_;
};

// What the process was started with decides: ctest starts it without the variable.
TEST(XcbSharedImages, TurnedOffUnlessTheEnvironmentChose) {
    const SavedVariable saved;
    const auto chosen = XcbSharedImages::chosen();
    XcbSharedImages::turnOffUnlessChosen();
    EXPECT_TRUE(qEnvironmentVariableIsSet(XcbSharedImages::kOffVariable));
    EXPECT_EQ(qgetenv(XcbSharedImages::kOffVariable).toStdString(), chosen.value_or("1"));
    // Read once: what the process set itself is not taken for a choice.
    EXPECT_EQ(XcbSharedImages::chosen(), chosen);
}

}  // namespace xcb_shared_images_test
}  // namespace
}  // namespace tess
