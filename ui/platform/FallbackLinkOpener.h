#pragma once

#include <QStringList>
#include <QUrl>

namespace tess {

// Where the desktop has no xdg-open: the program Qt's own opener would start for a link, found the
// same way, so that the app can start it itself with the environment it was given. For web links
// $DEFAULT_BROWSER or $BROWSER (one program's name or path) first; then the desktop's own opener
// (kfmclient on KDE, gnome-open on GNOME); then a well-known browser.
class FallbackLinkOpener {
public:
    FallbackLinkOpener() = delete;

    // The program's full path and its arguments (the link last); empty when none is found.
    static QStringList command(const QUrl& url);
};

}  // namespace tess
