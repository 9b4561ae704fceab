#include "ui/streams/StreamShareItem.h"

#include "core/BuildConfig.h"

namespace tess {

StreamShareItem StreamShareItem::from(const std::string& text) {
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    if (url.isValid() && !url.isEmpty()) return {url};
    return {QUrl(QString::fromUtf8(build::kWebOrigin))};
}

}  // namespace tess
