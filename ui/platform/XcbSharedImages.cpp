#include "ui/platform/XcbSharedImages.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdlib>

namespace tess {

void XcbSharedImages::turnOffUnlessChosen() {
    if (!chosen()) qputenv(kOffVariable, QByteArrayLiteral("1"));
}

const std::optional<std::string>& XcbSharedImages::chosen() {
    static const std::optional<std::string> given = [] {
        const char* value = std::getenv(kOffVariable);
        return value == nullptr ? std::nullopt : std::optional<std::string>(value);
    }();
    return given;
}

}  // namespace tess
