#include "ui/platform/QtWidgetCenter.h"

#include "tests/ui_platform/PrivateBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace tess {
namespace {
namespace qt_widget_center_test {

using testing::PrivateBus;
using testing::spinUntil;

class Listener : public QObject {
    Q_OBJECT
public:
    int reloads = 0;
public slots:
    void reload() { ++reloads; }
};

TEST(QtWidgetCenter, SendsTheReloadSignalOnTheBusFromAnyThread) {
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    QDBusConnection sender = bus.connect(QStringLiteral("tess-sender"));
    QDBusConnection listening = bus.connect(QStringLiteral("tess-listener"));
    ASSERT_TRUE(sender.isConnected());
    ASSERT_TRUE(listening.isConnected());

    Listener listener;
    ASSERT_TRUE(listening.connect(QString(), QString::fromLatin1(QtWidgetCenter::kPath),
                                  QString::fromLatin1(QtWidgetCenter::kInterface),
                                  QString::fromLatin1(QtWidgetCenter::kSignal), &listener, SLOT(reload())));

    const WidgetCenter center = QtWidgetCenter::client(sender);
    std::thread([&] { center.reloadAllTimelines(); }).join();
    EXPECT_TRUE(spinUntil([&] { return listener.reloads == 1; }));
}

TEST(QtWidgetCenter, WithoutABusNothingIsSent) {
    QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/tess-no-bus"),
                                                         QStringLiteral("tess-no-bus"));
    ASSERT_FALSE(none.isConnected());
    QtWidgetCenter::client(none).reloadAllTimelines();
    QDBusConnection::disconnectFromBus(QStringLiteral("tess-no-bus"));
}

}  // namespace qt_widget_center_test
}  // namespace
}  // namespace tess

#include "QtWidgetCenterTest.moc"
