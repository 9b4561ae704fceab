#include "app/XcbSharedImages.h"

#include <QByteArray>
#include <QtGlobal>

namespace tess {

void XcbSharedImages::turnOffUnlessChosen() {
    if (!qEnvironmentVariableIsSet(kOffVariable)) qputenv(kOffVariable, QByteArrayLiteral("1"));
}

}  // namespace tess
