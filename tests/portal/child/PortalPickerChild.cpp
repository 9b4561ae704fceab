// Chooses one file with the vault's picker, as the app does, and reports on stdout what came of
// it: "picked <path>" or "cancelled", then "start <folder>" (where the next chooser would start).
// When Qt's own dialog opened instead of the desktop's chooser, it first reports "qt-dialog" and
// closes it.
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileDialog>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include "ui/platform/QtDocumentPicker.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // A user opens the chooser once the app is up, when Qt's portal theme has heard which version
    // of the chooser the portal offers (it asked as the application started): a question of our
    // own to the portal comes back after that answer, and the events since deliver it.
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                                      QStringLiteral("/org/freedesktop/portal/desktop"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    ask << QStringLiteral("org.freedesktop.portal.FileChooser") << QStringLiteral("version");
    QDBusConnection::sessionBus().call(ask);
    QCoreApplication::processEvents();

    QWidget window;
    window.resize(390, 600);
    window.show();
    tess::QtDocumentPicker picker(&window);
    QTextStream out(stdout);
    picker.pickFile(
        [&](const std::string& path) {
            out << "picked " << QString::fromStdString(path) << Qt::endl;
            QTimer::singleShot(0, &app, &QApplication::quit);
        },
        [&] {
            out << "cancelled" << Qt::endl;
            QTimer::singleShot(0, &app, &QApplication::quit);
        });
    QTimer::singleShot(0, &app, [&] {
        for (QFileDialog* dialog : window.findChildren<QFileDialog*>()) {
            // A dialog left to the desktop stays off the screen.
            if (!dialog->isVisible() || dialog->testAttribute(Qt::WA_DontShowOnScreen)) continue;
            out << "qt-dialog" << Qt::endl;
            dialog->reject();
        }
    });
    app.exec();
    out << "start " << picker.startFolder() << Qt::endl;
    return 0;
}
