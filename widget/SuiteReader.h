#pragma once

#include "widget/SuiteValues.h"

#include <QString>

namespace tess::widget {

// Reads the suite file the app writes (<XDG config home>/tessarin/<app group>.ini). Never writes it.
class SuiteReader {
public:
    // The file for the build's app group, under the XDG config folder as it is set now.
    static QString defaultPath();

    // A fresh read each call. Missing file or keys: 0 credits, no name. A file that cannot be read or
    // parsed reads the same and prints one line naming it.
    static SuiteValues read(const QString& path);
};

}  // namespace tess::widget
