#include "ui/platform/QtWidgetCenter.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace tess {
namespace {

bool spinUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

// A private message bus for one test, like a desktop session's.
class PrivateBus {
public:
    PrivateBus() {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) return;
        process_.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!process_.waitForStarted()) return;
        spinUntil([this] {
            process_.waitForReadyRead(10);
            return process_.canReadLine();
        });
        address_ = QString::fromUtf8(process_.readLine()).trimmed();
    }
    ~PrivateBus() {
        QDBusConnection::disconnectFromBus(QStringLiteral("tess-sender"));
        QDBusConnection::disconnectFromBus(QStringLiteral("tess-listener"));
        process_.terminate();
        process_.waitForFinished();
    }
    const QString& address() const { return address_; }

private:
    QProcess process_;
    QString address_;
};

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
    QDBusConnection sender = QDBusConnection::connectToBus(bus.address(), QStringLiteral("tess-sender"));
    QDBusConnection listening = QDBusConnection::connectToBus(bus.address(), QStringLiteral("tess-listener"));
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

}  // namespace
}  // namespace tess

#include "QtWidgetCenterTest.moc"
