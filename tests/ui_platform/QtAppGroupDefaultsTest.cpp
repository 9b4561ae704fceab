#include "ui/platform/QtAppGroupDefaults.h"

#include <QSettings>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "core/BuildConfig.h"
#include "core/store/UniqueStamp.h"
#include "tests/support/FileSizeLimit.h"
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

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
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
        {1, "a,b,c"},
        {2, "@ByteArray(x)"},
        {3, "@@"},
        {4, "back\\slash\\"},
        {5, "\x01" "0\x7f\t9\r\nB"},
        {6, "[General]\ncredits=99"},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.username);
        defaults.write(c.credits, c.username, nextUniqueStamp());
        const Read read = readSuite(folder.suite());
        EXPECT_EQ(read.credits, c.credits);
        EXPECT_EQ(read.username.toStdString(), c.username);
        EXPECT_EQ(fs::status(folder.suite()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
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

// A change of the same size written within one tick of the kernel's coarse clock (the copy dated
// as the file it replaces) still reaches a reader that keeps what it read until either changes.
TEST(QtAppGroupDefaults, ASameSizeChangeWithinOneClockTickIsReadBack) {
    SuiteFolder folder;
    const fs::path suite = folder.suite();
    QtAppGroupDefaults::client().write(15, "alice", nextUniqueStamp());
    ASSERT_EQ(readSuite(suite).credits, 15);
    struct stat written {};
    ASSERT_EQ(::stat(suite.c_str(), &written), 0);
    FileSystemCalls calls;
    calls.write = [dated = written.st_mtim](int fd, const void* data, std::size_t size) -> ssize_t {
        const timespec times[2] = {{0, UTIME_OMIT}, dated};
        const ssize_t n = ::write(fd, data, size);
        return n < 0 || ::futimens(fd, times) != 0 ? -1 : n;
    };
    QtAppGroupDefaults::client(suite, calls).write(42, "alice", nextUniqueStamp());
    EXPECT_EQ(readSuite(suite).credits, 42);
    EXPECT_EQ(QtAppGroupDefaults::readCredits(), 42);
}

// The app is the file's only writer and each write holds all of it: a file that cannot be read
// is replaced whole, with nothing kept aside and nothing said.
TEST(QtAppGroupDefaults, AnUnreadableFileIsReplacedWhole) {
    SuiteFolder folder;
    testing::writeAll(folder.suite(), std::string("\x00\x01\xff\xfe", 4));
    ::testing::internal::CaptureStderr();
    QtAppGroupDefaults::client().write(15, "alice", nextUniqueStamp());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    const Read read = readSuite(folder.suite());
    EXPECT_EQ(read.credits, 15);
    EXPECT_EQ(read.username, "alice");
    const std::string name = folder.suite().filename().string();
    EXPECT_EQ(namesIn(folder.suite().parent_path()), (std::set<std::string>{name, name + ".lock"}));
}

// A disk with less room than the file needs: the write fails whole, the widget still reads the
// last credits, one line says so however often it fails, nothing is renamed or left beside it;
// once there is room the next change writes the newest values, even a change older than them.
TEST(QtAppGroupDefaults, ANearlyFullDiskLeavesTheFileWholeAndTheNextChangeWritesIt) {
    SuiteFolder folder;
    const fs::path suite = folder.suite();
    const auto defaults = QtAppGroupDefaults::client();
    // A name long enough that the room left holds the stderr line (captured in a file) but not it.
    const std::string name(600, 'a');
    defaults.write(40, name, nextUniqueStamp());
    const std::string before = testing::readAll(suite);
    const std::set<std::string> names = namesIn(suite.parent_path());
    const std::uint64_t older = nextUniqueStamp();
    ::testing::internal::CaptureStderr();
    {
        const testing::FileSizeLimit full(before.size() - 100);
        defaults.write(39, name, nextUniqueStamp());
        defaults.write(38, name, nextUniqueStamp());
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::readAll(suite), before);
    EXPECT_EQ(readSuite(suite).credits, 40);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("could not save the widget settings " + suite.string()), std::string::npos) << said;
    EXPECT_EQ(namesIn(suite.parent_path()), names) << "nothing renamed aside, no copy left";

    defaults.write(30, name, older);   // a change that comes late: the newest values go
    EXPECT_EQ(readSuite(suite).credits, 38);
    defaults.write(30, name, older);
    EXPECT_EQ(readSuite(suite).credits, 38) << "once on disk, an older change is skipped again";
}

// Every step of the write failing in turn leaves the old file, then the next change writes.
TEST(QtAppGroupDefaults, AFailedStepKeepsTheOldFileAndTheNextChangeWrites) {
    SuiteFolder folder;
    const fs::path suite = folder.suite();
    QtAppGroupDefaults::client().write(40, "alice", nextUniqueStamp());
    const std::string before = testing::readAll(suite);
    const auto fail = [](auto& call) {
        call = [](auto...) {
            errno = EIO;
            return -1;
        };
    };
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        FileSystemCalls calls;
        if (step == 0) fail(calls.makeTemporary);
        if (step == 1) fail(calls.write);
        if (step == 2) fail(calls.sync);
        if (step == 3) fail(calls.rename);
        const auto defaults = QtAppGroupDefaults::client(suite, calls);
        ::testing::internal::CaptureStderr();
        defaults.write(41, "bob", nextUniqueStamp());
        EXPECT_NE(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(testing::readAll(suite), before);
    }
}

// A suite file kept behind a symbolic link is written where it is.
TEST(QtAppGroupDefaults, ASymlinkedFileIsWrittenThrough) {
    SuiteFolder folder;
    const fs::path target = folder.suite().parent_path().parent_path() / "dotfiles" / "suite.ini";
    testing::writeAll(target, "[General]\ncredits=1\n");
    fs::create_directories(folder.suite().parent_path());
    fs::create_symlink(target, folder.suite());
    QtAppGroupDefaults::client().write(12, "alice", nextUniqueStamp());
    EXPECT_TRUE(fs::is_symlink(folder.suite()));
    EXPECT_EQ(readSuite(target).credits, 12);
}

}  // namespace qt_app_group_defaults_test
}  // namespace
}  // namespace tess
