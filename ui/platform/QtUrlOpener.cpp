#include "ui/platform/QtUrlOpener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMetaObject>
#include <QString>
#include <QUrl>

namespace tess {

bool QtUrlOpener::open(const std::string& url) {
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme().isEmpty()) {
        return false;
    }
    return QDesktopServices::openUrl(parsed);
}

UrlOpenerClient QtUrlOpener::client() {
    return UrlOpenerClient{[](const std::string& url) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return false;
        return QMetaObject::invokeMethod(app, [url] { QtUrlOpener().open(url); }, Qt::QueuedConnection);
    }};
}

}  // namespace tess
