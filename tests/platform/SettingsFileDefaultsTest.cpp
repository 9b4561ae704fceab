#include "core/platform/SettingsFileDefaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/notes/TempFolder.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/HeldLock.h"

namespace tess {
namespace {
namespace settings_file_defaults_test {

namespace fs = std::filesystem;
using testing::TempFolder;

const std::string kLock = "biometricLockEnabled";
const std::string kRemember = "loginRememberMe";
const std::string kOld = "[General]\nbiometricLockEnabled=true\nloginRememberMe=true\n";

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// What the file holds after one write, and what the key then reads: the lines of other keys and
// other sections are kept as they were.
TEST(SettingsFileDefaults, AWriteChangesOnlyItsOwnLineInTheGeneralSection) {
    struct Row {
        const char* name;
        std::optional<std::string> before;
        std::string key;
        bool value;
        std::string after;
    };
    const std::vector<Row> rows = {
        {"no file yet", std::nullopt, kLock, true, "[General]\nbiometricLockEnabled=true\n"},
        {"another key there", "[General]\nloginRememberMe=true\n", kLock, true,
         "[General]\nbiometricLockEnabled=true\nloginRememberMe=true\n"},
        {"its line changed in place", kOld, kLock, false, "[General]\nbiometricLockEnabled=false\nloginRememberMe=true\n"},
        {"the same key in another section", "[Other]\nbiometricLockEnabled=true\n", kLock, false,
         "[General]\nbiometricLockEnabled=false\n[Other]\nbiometricLockEnabled=true\n"},
        {"lines before any section, spaced, CRLF, a comment", "loginRememberMe = true\r\n; loginRememberMe=true\r\n",
         kRemember, false, "loginRememberMe=false\r\n; loginRememberMe=true\r\n"},
        {"the section in lower case, no last line break", "[general]", kRemember, true,
         "[general]\nloginRememberMe=true\n"},
        {"twice in the section", "[General]\nloginRememberMe=false\nloginRememberMe=false\n", kRemember, true,
         "[General]\nloginRememberMe=true\nloginRememberMe=true\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        const fs::path file = folder.path() / "tessarin" / "tessarin.conf";
        if (row.before) testing::writeAll(file, *row.before);
        const UserDefaults defaults = settingsFileDefaults(file);
        EXPECT_TRUE(defaults.setBool(row.value, row.key));
        EXPECT_EQ(testing::readAll(file), row.after);
        EXPECT_EQ(defaults.boolForKey(row.key), row.value);
        EXPECT_EQ(settingsFileDefaults(file).boolForKey("missing"), false);
    }
}

// Fails the `at`-th call (counted from 1) made through `call`, with `error`; the others go through.
template <class R, class... Args>
std::function<R(Args...)> failingAt(std::function<R(Args...)> call, int at, int error) {
    auto count = std::make_shared<int>(0);
    return [call, count, at, error](Args... args) -> R {
        if (++*count != at) return call(args...);
        errno = error;
        return -1;
    };
}

// Every step of a write fails in turn, as it does on a full or failing disk: the write says so,
// the old file stays whole and no copy is left beside it. Only a failed sync of the folder comes
// after the rename: the new file is then whole in place, and still reported as not saved.
TEST(SettingsFileDefaults, AFailedStepLeavesTheOldFileWholeAndSaysSo) {
    struct Row {
        const char* name;
        std::function<void(FileSystemCalls&)> fail;
        bool replaced = false;
    };
    const std::vector<Row> rows = {
        {"the copy cannot be made", [](FileSystemCalls& c) { c.makeTemporary = failingAt(c.makeTemporary, 1, ENOSPC); }},
        {"the first write", [](FileSystemCalls& c) { c.write = failingAt(c.write, 1, ENOSPC); }},
        {"a write after part of the copy",
         [](FileSystemCalls& c) {
             // The disk takes ten bytes, then no more.
             const decltype(c.write) tenAtATime = [real = c.write](int fd, const void* data, std::size_t size) {
                 return real(fd, data, std::min<std::size_t>(size, 10));
             };
             c.write = failingAt(tenAtATime, 2, ENOSPC);
         }},
        {"the copy's sync", [](FileSystemCalls& c) { c.sync = failingAt(c.sync, 1, EIO); }},
        {"the close",
         [](FileSystemCalls& c) {
             c.close = [](int fd) {
                 ::close(fd);
                 errno = EIO;
                 return -1;
             };
         }},
        {"the rename", [](FileSystemCalls& c) { c.rename = failingAt(c.rename, 1, EIO); }},
        {"the folder's sync", [](FileSystemCalls& c) { c.sync = failingAt(c.sync, 2, EIO); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        const fs::path file = folder.path() / "tessarin.conf";
        testing::writeAll(file, kOld);
        FileSystemCalls calls;
        row.fail(calls);
        const UserDefaults failing = settingsFileDefaults(file, calls);
        EXPECT_FALSE(failing.setBool(false, kLock));
        const std::string after = "[General]\nbiometricLockEnabled=false\nloginRememberMe=true\n";
        EXPECT_EQ(testing::readAll(file), row.replaced ? after : kOld);
        EXPECT_EQ(failing.boolForKey(kLock), !row.replaced) << "what is stored is what reads";
        EXPECT_TRUE(failing.boolForKey(kRemember)) << "the other switches are whole";
        EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"tessarin.conf", "tessarin.conf.lock"}))
            << "no copy is left beside it";
        EXPECT_TRUE(settingsFileDefaults(file).setBool(false, kLock)) << "the next write on a sound disk";
        EXPECT_EQ(testing::readAll(file), after);
    }
}

// A disk that truly takes no more, whoever runs the test: the write fails part-way into its copy,
// says so, and the old file is left byte for byte.
TEST(SettingsFileDefaults, AFullDiskLeavesTheOldFileWhole) {
    TempFolder folder;
    const fs::path file = folder.path() / "tessarin" / "tessarin.conf";
    testing::writeAll(file, kOld);
    const UserDefaults defaults = settingsFileDefaults(file);
    {
        const testing::FileSizeLimit full(10);
        EXPECT_FALSE(defaults.setBool(false, kLock));
        EXPECT_FALSE(defaults.setBool(true, "loginKeychainItemsLeft"));
    }
    EXPECT_EQ(testing::readAll(file), kOld);
    EXPECT_TRUE(defaults.boolForKey(kLock));
    EXPECT_TRUE(defaults.boolForKey(kRemember));
    EXPECT_EQ(namesIn(file.parent_path()), (std::set<std::string>{"tessarin.conf", "tessarin.conf.lock"}));
}

// A copy a killed write left beside the file goes with the next write: a full disk needs its room.
TEST(SettingsFileDefaults, ACopyAKilledWriteLeftIsRemovedByTheNextWrite) {
    TempFolder folder;
    const fs::path file = folder.path() / "tessarin.conf";
    testing::writeAll(file, kOld);
    testing::writeAll(folder.path() / ".tessarin.conf.tmp-AbC123", "[General]\nbiometricLockEnabled=fa");
    testing::writeAll(folder.path() / ".tessarin.conf.tmp-kept", "not one of ours");
    EXPECT_TRUE(settingsFileDefaults(file).setBool(true, kLock));
    EXPECT_EQ(namesIn(folder.path()),
              (std::set<std::string>{".tessarin.conf.tmp-kept", "tessarin.conf", "tessarin.conf.lock"}));
}


// Another program holding the settings' lock for as long as it likes: a write gives up after the
// lock's limit, says so, and changes nothing; once the lock is free the next one goes through.
TEST(SettingsFileDefaults, ALockHeldElsewhereFailsTheWriteAfterItsLimit) {
    TempFolder folder;
    const fs::path file = folder.path() / "tessarin.conf";
    testing::writeAll(file, kOld);
    testing::HeldLock holder(folder.path() / "tessarin.conf.lock");
    ASSERT_TRUE(holder.held());
    const UserDefaults defaults = settingsFileDefaults(file);
    bool saved = true;
    EXPECT_TRUE(testing::endsWithin(std::chrono::seconds(60), [&] { saved = defaults.setBool(false, kLock); },
                                    [&] { holder.release(); }));
    EXPECT_FALSE(saved);
    EXPECT_EQ(testing::readAll(file), kOld);
    EXPECT_TRUE(defaults.boolForKey(kLock)) << "what is stored is what reads";
    holder.release();
    EXPECT_TRUE(defaults.setBool(false, kLock));
    EXPECT_FALSE(defaults.boolForKey(kLock));
}

// A FIFO at the settings' path: reading and writing are refused at once, and it stays.
TEST(SettingsFileDefaults, AFifoAtThePathIsRefusedAtOnce) {
    TempFolder folder;
    const fs::path file = folder.path() / "tessarin.conf";
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    const UserDefaults defaults = settingsFileDefaults(file);
    bool on = true;
    bool saved = true;
    EXPECT_TRUE(testing::endsWithin(
        std::chrono::seconds(60),
        [&] {
            on = defaults.boolForKey(kLock);
            saved = defaults.setBool(true, kLock);
        },
        [&] {
            const int writer = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
        }));
    EXPECT_FALSE(on);
    EXPECT_FALSE(saved);
    struct stat st {};
    ASSERT_EQ(::lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Settings kept in a dotfiles folder behind a symbolic link: the link stays and the file it names
// takes the change, its other lines as they were.
TEST(SettingsFileDefaults, ASymlinkedSettingsFileIsWrittenThrough) {
    TempFolder folder;
    const fs::path target = folder.path() / "dotfiles" / "tessarin.conf";
    testing::writeAll(target, kOld);
    const fs::path file = folder.path() / "config" / "tessarin" / "tessarin.conf";
    fs::create_directories(file.parent_path());
    fs::create_symlink("../../dotfiles/tessarin.conf", file);
    const UserDefaults defaults = settingsFileDefaults(file);
    EXPECT_TRUE(defaults.setBool(false, kLock));
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(testing::readAll(target), "[General]\nbiometricLockEnabled=false\nloginRememberMe=true\n");
    EXPECT_FALSE(settingsFileDefaults(file).boolForKey(kLock));
    EXPECT_TRUE(settingsFileDefaults(target).boolForKey(kRemember));
}

}  // namespace settings_file_defaults_test
}  // namespace
}  // namespace tess
