#include "ui/platform/QtUrlOpener.h"

#include <QDesktopServices>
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

}  // namespace tess
