#include "WidgetTestSupport.h"

#include "widget/CreditProvider.h"
#include "widget/SuiteReader.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <string>
#include <limits>
#include <optional>

namespace tess::widget {
namespace {
namespace credit_provider_test {

using testing::ConfigHome;

const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

CreditProvider providerAt(const QString& path) {
    return CreditProvider(path, [] { return kNow; });
}

struct SuiteCase {
    const char* name;
    std::optional<QByteArray> file;  // nothing: no file at all
    std::int64_t credits;
    QString username;
};

TEST(CreditProviderTest, TheCurrentEntryIsReadFromTheSuiteAsWritten) {
    const SuiteCase cases[] = {
        {"no file", std::nullopt, 0, {}},
        {"no keys", QByteArray("[General]\nother=1\n"), 0, {}},
        {"values", QByteArray("[General]\ncredits=15\nusername=alice\n"), 15, QStringLiteral("alice")},
        {"credits not a number", QByteArray("[General]\ncredits=abc\nusername=bob\n"), 0, QStringLiteral("bob")},
        {"largest", QByteArray("[General]\ncredits=9223372036854775807\n"), std::numeric_limits<std::int64_t>::max(), {}},
        {"smallest", QByteArray("[General]\ncredits=-9223372036854775808\n"), std::numeric_limits<std::int64_t>::min(), {}},
        {"beyond 64 bits", QByteArray("[General]\ncredits=9223372036854775808\n"), 0, {}},
        {"negative kept", QByteArray("[General]\ncredits=-3\n"), -3, {}},
        {"empty name", QByteArray("[General]\ncredits=7\nusername=\n"), 7, {}},
        {"a name with a comma", QByteArray("[General]\nusername=\"a, b\"\n"), 0, QStringLiteral("a, b")},
    };
    for (const SuiteCase& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigHome home;
        const QString path = SuiteReader::defaultPath();
        if (c.file) home.writeSuite(path, *c.file);
        const CreditEntry entry = providerAt(path).snapshot();
        EXPECT_EQ(entry.credits, c.credits);
        EXPECT_EQ(entry.username, c.username);
        EXPECT_EQ(entry.date, kNow);
    }
}

TEST(CreditProviderTest, TheSuiteLivesUnderTheConfigHomeAndTheAppGroup) {
    ConfigHome home;
    const QString path = SuiteReader::defaultPath();
    EXPECT_TRUE(path.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/tessarin/")));
    EXPECT_TRUE(path.endsWith(QStringLiteral(TESSARIN_WIDGET_APP_GROUP ".ini")));
}

TEST(CreditProviderTest, AGarbageFileReadsAsNothingAndIsLeftByteForByte) {
    ConfigHome home;
    const QString path = SuiteReader::defaultPath();
    const QByteArray garbage("\x00\x01\xff\xfe", 4);
    home.writeSuite(path, garbage);
    ::testing::internal::CaptureStderr();
    const CreditEntry entry = providerAt(path).snapshot();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(path.toStdString()), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
    EXPECT_EQ(entry.credits, 0);
    EXPECT_TRUE(entry.username.isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), garbage);
}

TEST(CreditProviderTest, ThePlaceholderReadsNothingWhileSnapshotAndTimelineReadTheSuite) {
    ConfigHome home;
    const QString path = SuiteReader::defaultPath();
    home.writeSuite(path, "[General]\ncredits=15\nusername=alice\n");
    const CreditProvider provider = providerAt(path);

    EXPECT_EQ(provider.placeholder(), (CreditEntry{kNow, 100, QStringLiteral("user")}));
    EXPECT_EQ(provider.snapshot(), (CreditEntry{kNow, 15, QStringLiteral("alice")}));
    const CreditTimeline timeline = provider.timeline();
    ASSERT_EQ(timeline.entries.size(), 1u);
    EXPECT_EQ(timeline.entries.front(), (CreditEntry{kNow, 15, QStringLiteral("alice")}));
    EXPECT_EQ(timeline.policy, TimelineReloadPolicy::atEnd);

    home.writeSuite(path, "[General]\ncredits=42\n");  // every answer reads afresh
    EXPECT_EQ(provider.snapshot().credits, 42);
}

}  // namespace credit_provider_test
}  // namespace
}  // namespace tess::widget
