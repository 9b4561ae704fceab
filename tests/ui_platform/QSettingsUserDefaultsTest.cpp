#include "ui/platform/QSettingsUserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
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

// The file stays one that QSettings reads as it wrote it, both ways: a file written by an earlier
// version keeps its switches, and what is written now reads the same through QSettings.
TEST(QSettingsUserDefaults, TheFileIsOneQSettingsReadsAndWrites) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("tessarin.conf"));
    {
        QSettings earlier(file, QSettings::IniFormat);
        earlier.setValue(QStringLiteral("loginRememberMe"), true);
        earlier.setValue(QStringLiteral("loginKeychainItemsLeft"), false);
    }
    const UserDefaults defaults = qSettingsUserDefaults(file);
    EXPECT_TRUE(defaults.boolForKey("loginRememberMe"));
    EXPECT_FALSE(defaults.boolForKey("loginKeychainItemsLeft"));
    EXPECT_TRUE(defaults.setBool(true, "biometricLockEnabled"));
    EXPECT_TRUE(defaults.setBool(true, "loginKeychainItemsLeft"));
    const QSettings now(file, QSettings::IniFormat);
    EXPECT_EQ(now.status(), QSettings::NoError);
    EXPECT_EQ(now.value(QStringLiteral("biometricLockEnabled")).toBool(), true);
    EXPECT_EQ(now.value(QStringLiteral("loginKeychainItemsLeft")).toBool(), true);
    EXPECT_EQ(now.value(QStringLiteral("loginRememberMe")).toBool(), true);
    EXPECT_EQ(now.allKeys().size(), 3);
}

}  // namespace q_settings_user_defaults_test
}  // namespace
}  // namespace tess
