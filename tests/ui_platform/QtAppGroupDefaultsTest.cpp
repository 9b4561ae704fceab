#include "ui/platform/QtAppGroupDefaults.h"

#include <QSettings>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include "core/BuildConfig.h"
#include "core/store/UniqueStamp.h"
#include "tests/ui_platform/SuiteFolder.h"

namespace tess {
namespace {
namespace qt_app_group_defaults_test {

namespace fs = std::filesystem;
using testing::SuiteFolder;

struct Read {
    qlonglong credits;
    QString username;
};

Read readSuite(const fs::path& file) {
    QSettings settings(QString::fromStdString(file.string()), QSettings::IniFormat);
    EXPECT_EQ(settings.status(), QSettings::NoError);
    bool isNumber = false;
    const qlonglong credits = settings.value("credits").toLongLong(&isNumber);
    EXPECT_TRUE(isNumber);
    return {credits, settings.value("username").toString()};
}

TEST(QtAppGroupDefaults, WritesOneIniFileUnderTheConfigHome) {
    SuiteFolder folder;
    EXPECT_EQ(QtAppGroupDefaults::suitePath().toStdString(), folder.suite().string());
    const auto defaults = QtAppGroupDefaults::client();

    struct Case {
        std::int64_t credits;
        std::string username;
    };
    const Case table[] = {
        {15, "alice"},
        {std::numeric_limits<std::int64_t>::max(), "b=ob; [x] \"q\" \xC3\xA9"},
        {std::numeric_limits<std::int64_t>::min(), ""},
        {-3, "  spaced  "},
    };
    for (const auto& c : table) {
        defaults.write(c.credits, c.username, nextUniqueStamp());
        const Read read = readSuite(folder.suite());
        EXPECT_EQ(read.credits, c.credits) << c.username;
        EXPECT_EQ(read.username.toStdString(), c.username);
    }
}

TEST(QtAppGroupDefaults, AnOlderWriteNeverOverwritesANewerOne) {
    SuiteFolder folder;
    const auto defaults = QtAppGroupDefaults::client();
    const std::uint64_t older = nextUniqueStamp();
    const std::uint64_t newer = nextUniqueStamp();
    defaults.write(42, "alice", newer);
    defaults.write(15, "alice", older);
    EXPECT_EQ(readSuite(folder.suite()).credits, 42);
}

TEST(QtAppGroupDefaults, AnUnreadableFileIsKeptAsideAndTheNewValuesWritten) {
    SuiteFolder folder;
    const std::string garbage("\x00\x01\xff\xfe", 4);
    testing::writeAll(folder.suite(), garbage);

    ::testing::internal::CaptureStderr();
    QtAppGroupDefaults::client().write(15, "alice", nextUniqueStamp());
    const std::string err = ::testing::internal::GetCapturedStderr();

    const fs::path aside = folder.suite().string() + ".unreadable";
    EXPECT_EQ(testing::readAll(aside), garbage);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(folder.suite().string()), std::string::npos) << err;
    const Read read = readSuite(folder.suite());
    EXPECT_EQ(read.credits, 15);
    EXPECT_EQ(read.username, "alice");
}

}  // namespace qt_app_group_defaults_test
}  // namespace
}  // namespace tess
