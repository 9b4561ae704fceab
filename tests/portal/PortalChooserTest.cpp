// The vault's file chooser on a desktop whose Qt goes through the desktop portal
// (QT_QPA_PLATFORMTHEME=xdgdesktopportal, as inside a sandbox): with a portal on the session bus
// its chooser is asked and the file it names is handed on where it lies; without one, Qt's own
// dialog opens. The app's side runs in a child process (the portal theme looks for the portal as
// the application starts); this test is the portal, on a private session bus (dbus-run-session).
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

#include "tests/notes/TempFolder.h"

namespace tess {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// The portal: its file chooser records each OpenFile and answers through the request it returns,
// with the chosen file's URI or, with none set, as cancelled. The answer is sent again until the
// asker has gone: it listens on the request only once the call has returned. The portal's
// version is asked for as the asker starts.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")
    Q_PROPERTY(uint version READ version)

public:
    explicit FakePortal(QDBusConnection bus) : bus_(std::move(bus)) {
        connect(&repeat_, &QTimer::timeout, this, &FakePortal::respond);
        repeat_.setInterval(100);
    }

    uint version() const { return 3; }

    QStringList titles;
    QString answer;

    void stop() { repeat_.stop(); }

public slots:
    QDBusObjectPath OpenFile(const QString&, const QString& title, const QVariantMap& options) {
        titles << title;
        request_ = kPortalPath + QStringLiteral("/request/fake/") + options.value(QStringLiteral("handle_token")).toString();
        repeat_.start();
        return QDBusObjectPath(request_);
    }

private:
    void respond() {
        QDBusMessage response = QDBusMessage::createSignal(request_, QStringLiteral("org.freedesktop.portal.Request"),
                                                           QStringLiteral("Response"));
        if (answer.isEmpty()) {
            response << 1u << QVariantMap();
        } else {
            response << 0u << QVariantMap{{QStringLiteral("uris"), QStringList{answer}}};
        }
        bus_.send(response);
    }

    QDBusConnection bus_;
    QTimer repeat_;
    QString request_;
};

namespace {
namespace portal_chooser_test {

// What the app's side reported, and how it ended.
struct PickerRun {
    QString reported;
    bool ended = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
};

// Runs the app's side to its end; the limit only ends a broken run.
PickerRun runPicker() {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("xdgdesktopportal"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(TESS_PORTAL_CHILD), QStringList());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (child.state() != QProcess::NotRunning && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        child.waitForFinished(10);
    }
    PickerRun run;
    if (child.state() != QProcess::NotRunning) {
        child.kill();
        child.waitForFinished();
        run.reported = QStringLiteral("(did not end)");
        return run;
    }
    run.reported = QString::fromUtf8(child.readAllStandardOutput());
    run.ended = true;
    run.status = child.exitStatus();
    run.code = child.exitCode();
    return run;
}

TEST(PortalFileChooser, ThePortalsChooserWhereThereIsOneElseQtsOwn) {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under dbus-run-session";
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal"));
    FakePortal portal(bus);
    ASSERT_TRUE(bus.registerObject(kPortalPath, &portal, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));

    testing::TempFolder temp;
    const std::filesystem::path file = temp.path() / "papers" / "report.pdf";
    testing::writeAll(file, "%PDF");
    const QString path = QString::fromStdString(file.string());
    const QString folder = QString::fromStdString(file.parent_path().string());
    const QString home = QDir::homePath();

    struct Case {
        const char* name;
        bool portalRuns;
        QString answer;  // empty: the user cancels
        QString reported;
    };
    const Case cases[] = {
        {"the portal's chooser names a file", true, QUrl::fromLocalFile(path).toString(),
         QStringLiteral("picked %1\nstart %2\n").arg(path, folder)},
        {"the portal's chooser is closed", true, QString(), QStringLiteral("cancelled\nstart %1\n").arg(home)},
        {"no portal: Qt's own dialog", false, QString(), QStringLiteral("qt-dialog\ncancelled\nstart %1\n").arg(home)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        portal.titles.clear();
        portal.answer = c.answer;
        if (c.portalRuns) {
            ASSERT_TRUE(bus.registerService(kPortalService));
        }
        const PickerRun run = runPicker();
        portal.stop();
        if (c.portalRuns) bus.unregisterService(kPortalService);
        EXPECT_EQ(run.reported.toStdString(), c.reported.toStdString());
        // Having said all that, it ended as a program that went well does.
        EXPECT_TRUE(run.ended);
        EXPECT_EQ(run.status, QProcess::NormalExit) << "it crashed or aborted";
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(portal.titles, c.portalRuns ? QStringList{QStringLiteral("Choose a File")} : QStringList());
    }
    bus.unregisterObject(kPortalPath);
    QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
}

}  // namespace portal_chooser_test
}  // namespace
}  // namespace tess

#include "PortalChooserTest.moc"
