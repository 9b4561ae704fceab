#include "ui/platform/QSettingsUserDefaults.h"

#include <QDir>
#include <QTemporaryDir>

#include <thread>

#include <gtest/gtest.h>

namespace tess {
namespace {
namespace q_settings_user_defaults_test {

TEST(QSettingsUserDefaults, SwitchesPersistInTheirOwnFileAndMissingReadsFalse) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("tessarin/tessarin.conf"));
    const UserDefaults defaults = qSettingsUserDefaults(file);
    EXPECT_FALSE(defaults.boolForKey("loginRememberMe"));

    // Written from another thread, read through a fresh value: each call opens the file anew.
    std::thread([defaults] { defaults.setBool(true, "loginRememberMe"); }).join();
    const UserDefaults reopened = qSettingsUserDefaults(file);
    EXPECT_TRUE(reopened.boolForKey("loginRememberMe"));
    EXPECT_FALSE(reopened.boolForKey("biometricLockEnabled"));
    reopened.setBool(false, "loginRememberMe");
    EXPECT_FALSE(defaults.boolForKey("loginRememberMe"));
    EXPECT_TRUE(QFileInfo::exists(file));
}

}  // namespace q_settings_user_defaults_test
}  // namespace
}  // namespace tess
