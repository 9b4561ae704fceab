#include "ui/platform/QtUrlOpener.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

#include <optional>
#include <string>

#include "core/platform/OriginalBusAddresses.h"
#include "ui/platform/FallbackLinkOpener.h"

namespace tess {
namespace {

void restore(QProcessEnvironment& environment, const char* name, const std::optional<std::string>& original) {
    if (original) {
        environment.insert(QString::fromLatin1(name), QString::fromLocal8Bit(original->c_str()));
    } else {
        environment.remove(QString::fromLatin1(name));
    }
}

// This process's environment with the bus addresses it was started with, in place of those it
// turned off for its own libraries.
QProcessEnvironment environmentOfStartedPrograms() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const OriginalBusAddresses& original = OriginalBusAddresses::ofProcess();
    restore(environment, OriginalBusAddresses::kSessionVariable, original.session);
    restore(environment, OriginalBusAddresses::kAccessibilityVariable, original.accessibility);
    return environment;
}

}  // namespace

bool QtUrlOpener::open(const std::string& url) {
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme().isEmpty()) {
        return false;
    }
    // The desktop's opener as Qt would pick it (xdg-open first, else its fallback), started here
    // with the environment we were given: Qt's own would pass on the addresses turned off.
    QStringList command;
    if (const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open")); !opener.isEmpty()) {
        command = {opener, QString::fromLatin1(parsed.toEncoded())};
    } else {
        command = FallbackLinkOpener::command(parsed);
    }
    if (command.isEmpty()) return false;
    QProcess process;
    process.setProgram(command.takeFirst());
    process.setArguments(command);
    process.setProcessEnvironment(environmentOfStartedPrograms());
    return process.startDetached();
}

UrlOpenerClient QtUrlOpener::client() {
    return UrlOpenerClient{[](const std::string& url) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return false;
        return QMetaObject::invokeMethod(app, [url] { QtUrlOpener().open(url); }, Qt::QueuedConnection);
    }};
}

}  // namespace tess
