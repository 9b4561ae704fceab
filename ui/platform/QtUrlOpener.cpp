#include "ui/platform/QtUrlOpener.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QThread>
#include <QUrl>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/platform/bus/OriginalBusAddresses.h"
#include "ui/platform/FallbackLinkOpener.h"
#include "ui/platform/XcbSharedImages.h"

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
// turned off for its own libraries, and the way to the X server its pictures were given.
QProcessEnvironment environmentOfStartedPrograms() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const OriginalBusAddresses& original = OriginalBusAddresses::ofProcess();
    restore(environment, OriginalBusAddresses::kSessionVariable, original.session);
    restore(environment, OriginalBusAddresses::kAccessibilityVariable, original.accessibility);
    restore(environment, XcbSharedImages::kOffVariable, XcbSharedImages::chosen());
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
    return UrlOpenerClient{[](const std::string& url, std::stop_token stop) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return false;
        if (QThread::currentThread() == app->thread()) return QtUrlOpener().open(url);
        // Given on the main thread, perhaps after this call stopped waiting.
        struct Answer {
            std::mutex mutex;
            std::condition_variable_any given;
            std::optional<bool> handedOn;
        };
        auto answer = std::make_shared<Answer>();
        const bool posted = QMetaObject::invokeMethod(
            app,
            [url, answer] {
                const bool handedOn = QtUrlOpener().open(url);
                const std::lock_guard lock(answer->mutex);
                answer->handedOn = handedOn;
                answer->given.notify_all();
            },
            Qt::QueuedConnection);
        if (!posted) return false;
        std::unique_lock lock(answer->mutex);
        answer->given.wait(lock, stop, [&answer] { return answer->handedOn.has_value(); });
        return answer->handedOn.value_or(false);
    }};
}

}  // namespace tess
