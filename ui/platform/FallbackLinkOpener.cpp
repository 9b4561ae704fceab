#include "ui/platform/FallbackLinkOpener.h"

#include <QByteArray>
#include <QStandardPaths>
#include <QString>
#include <QtGlobal>

namespace tess {
namespace {

QString fallbackExecutable(const QString& name) { return name.isEmpty() ? QString() : QStandardPaths::findExecutable(name); }

// The desktop the session names, as its opener's choice depends on it.
QString desktopsOwnOpener() {
    const QList<QByteArray> desktops = qgetenv("XDG_CURRENT_DESKTOP").toUpper().split(':');
    if (desktops.contains("KDE") || !qgetenv("KDE_FULL_SESSION").isEmpty()) return fallbackExecutable(QStringLiteral("kfmclient"));
    if (desktops.contains("GNOME") || !qgetenv("GNOME_DESKTOP_SESSION_ID").isEmpty()) return fallbackExecutable(QStringLiteral("gnome-open"));
    return {};
}

QString fallbackProgram(const QUrl& url) {
    if (url.scheme() != QStringLiteral("mailto")) {
        // A mail link is a document for the desktop, never for the browser variable.
        QByteArray named = qgetenv("DEFAULT_BROWSER");
        if (named.isEmpty()) named = qgetenv("BROWSER");
        if (QString found = fallbackExecutable(QString::fromLocal8Bit(named)); !found.isEmpty()) return found;
    }
    if (QString found = desktopsOwnOpener(); !found.isEmpty()) return found;
    for (const char* browser : {"google-chrome", "firefox", "mozilla", "opera"}) {
        if (QString found = fallbackExecutable(QString::fromLatin1(browser)); !found.isEmpty()) return found;
    }
    return {};
}

}  // namespace

QStringList FallbackLinkOpener::command(const QUrl& url) {
    const QString found = fallbackProgram(url);
    if (found.isEmpty()) return {};
    return {found, QString::fromLatin1(url.toEncoded())};
}

}  // namespace tess
