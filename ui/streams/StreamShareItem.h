#pragma once

#include <QString>
#include <QUrl>

#include <string>

namespace tess {

// The link a stream's share sheet offers: the text as a URL, or the service's web origin when the
// text is not one.
struct StreamShareItem {
    QUrl url;

    static StreamShareItem from(const std::string& text);
    // Its identity: the URL's whole text.
    QString id() const { return url.toString(); }
};

}  // namespace tess
