#include "../widget/WidgetTestSupport.h"

#include "widget/QuickCreateWidgetView.h"
#include "widget/SuiteReader.h"
#include "widget/WidgetHost.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>

// Runs under a private session bus (dbus-run-session), as the app and the widget would.
namespace tess::widget {
namespace {
namespace reload_signal_test {

// Waits for the host's next reload; the time limit only ends a broken run.
bool waitForReload(WidgetHost& host) {
    QEventLoop loop;
    bool reloaded = false;
    QObject::connect(&host, &WidgetHost::reloaded, &loop, [&] {
        reloaded = true;
        loop.quit();
    });
    QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
    loop.exec();
    return reloaded;
}

TEST(ReloadSignalTest, TheAppsSignalShowsNewValuesWithoutWaitingForTheTimer) {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under dbus-run-session";
    testing::ConfigHome home;
    const QString path = SuiteReader::defaultPath();
    home.writeSuite(path, "[General]\ncredits=15\n");
    WidgetHost host(*WidgetKind::named(QStringLiteral("QuickCreateWidget")), WidgetFamily::systemMedium,
                    CreditProvider(path), nullptr);
    host.show();
    ASSERT_TRUE(host.listensOnSessionBus());
    EXPECT_EQ(dynamic_cast<QuickCreateWidgetView*>(host.face())->creditsLine()->text(), QStringLiteral("15 credits"));

    home.writeSuite(path, "[General]\ncredits=42\n");
    QDBusConnection::sessionBus().send(QDBusMessage::createSignal(
        QStringLiteral("/com/marrowfield/tessarin/WidgetCenter"), QStringLiteral("com.marrowfield.tessarin.WidgetCenter"),
        QStringLiteral("ReloadAllTimelines")));
    ASSERT_TRUE(waitForReload(host));
    EXPECT_EQ(dynamic_cast<QuickCreateWidgetView*>(host.face())->creditsLine()->text(), QStringLiteral("42 credits"));
    testing::savePng(host, "quick_create_after_reload");
}

}  // namespace reload_signal_test
}  // namespace
}  // namespace tess::widget
