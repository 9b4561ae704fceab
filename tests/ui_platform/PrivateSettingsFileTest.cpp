#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <sys/stat.h>

#include "core/platform/UserDefaults.h"
#include "core/store/UniqueStamp.h"
#include "tests/ui_platform/SuiteFolder.h"
#include "ui/platform/QSettingsUserDefaults.h"
#include "ui/platform/QtAppGroupDefaults.h"

namespace tess {
namespace {
namespace private_settings_file_test {

namespace fs = std::filesystem;
using testing::SuiteFolder;

unsigned modeOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// The umask of a usual desktop session for the length of one test.
class SessionUmask {
public:
    SessionUmask() : saved_(::umask(022)) {}
    ~SessionUmask() { ::umask(saved_); }

private:
    mode_t saved_;
};

struct Writer {
    const char* name;
    std::function<fs::path(const SuiteFolder&)> file;
    std::function<void()> write;
};

const Writer kWriters[] = {
    {"the app's switches",
     [](const SuiteFolder& folder) { return folder.suite().parent_path() / "tessarin.conf"; },
     [] { qSettingsUserDefaults().setBool(true, std::string(UserDefaults::kBiometricLockEnabled)); }},
    {"the widget's suite", [](const SuiteFolder& folder) { return folder.suite(); },
     [] { QtAppGroupDefaults::client().write(15, "alice", nextUniqueStamp()); }},
};

TEST(PrivateSettingsFile, TheFirstWriteMakesAPrivateFileInAPrivateFolder) {
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        SuiteFolder folder;
        SessionUmask umask;
        writer.write();
        const fs::path file = writer.file(folder);
        ASSERT_TRUE(fs::is_regular_file(file));
        EXPECT_EQ(modeOf(file), 0600u);
        EXPECT_EQ(modeOf(file.parent_path()), 0700u);
        EXPECT_GT(fs::file_size(file), 0u);
        for (const auto& entry : fs::directory_iterator(file.parent_path())) {
            EXPECT_EQ(modeOf(entry.path()) & 077u, 0u) << entry.path() << " is open to others";
        }
    }
}

TEST(PrivateSettingsFile, AFileAnOlderVersionLeftOpenIsClosedByTheNextWrite) {
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        SuiteFolder folder;
        SessionUmask umask;
        const fs::path file = writer.file(folder);
        testing::writeAll(file, "[General]\nloginRememberMe=true\n");
        fs::permissions(file.parent_path(), fs::perms(0755));
        fs::permissions(file, fs::perms(0644));
        writer.write();
        EXPECT_EQ(modeOf(file), 0600u);
        EXPECT_EQ(modeOf(file.parent_path()), 0700u);
    }
    SuiteFolder folder;
    testing::writeAll(folder.suite().parent_path() / "tessarin.conf", "[General]\nloginRememberMe=true\n");
    qSettingsUserDefaults().setBool(true, std::string(UserDefaults::kBiometricLockEnabled));
    EXPECT_TRUE(qSettingsUserDefaults().boolForKey(std::string(UserDefaults::kLoginRememberMe)))
        << "the switches already there are kept";
}

}  // namespace private_settings_file_test
}  // namespace
}  // namespace tess
