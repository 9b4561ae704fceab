#include "app/XcbSharedImages.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <optional>

namespace tess {
namespace {
namespace xcb_shared_images_test {

// The variable as the environment gave it, put back after the test.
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

TEST(XcbSharedImages, TurnedOffUnlessTheEnvironmentChose) {
    const struct {
        const char* name;
        std::optional<QByteArray> given;
        QByteArray after;
    } rows[] = {
        {"nothing chosen", std::nullopt, "1"},
        {"chosen off", QByteArray("1"), "1"},
        {"chosen otherwise", QByteArray("0"), "0"},
        {"chosen empty", QByteArray(""), ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const SavedVariable saved;
        if (row.given) {
            qputenv(XcbSharedImages::kOffVariable, *row.given);
        } else {
            qunsetenv(XcbSharedImages::kOffVariable);
        }
        XcbSharedImages::turnOffUnlessChosen();
        EXPECT_TRUE(qEnvironmentVariableIsSet(XcbSharedImages::kOffVariable));
        EXPECT_EQ(qgetenv(XcbSharedImages::kOffVariable), row.after);
    }
}

}  // namespace xcb_shared_images_test
}  // namespace
}  // namespace tess
