#include "ui/platform/PrivateSettingsFile.h"

#include <exception>
#include <iostream>

#include "core/foundation/PrivateFile.h"

namespace tess {

bool protectSettingsFile(const QString& path) {
    try {
        PrivateFile(path.toStdString()).protect();
        return true;
    } catch (const std::exception& error) {
        std::cerr << "Tessarin: could not make the settings file " << path.toStdString() << " private: " << error.what()
                  << std::endl;
        return false;
    }
}

}  // namespace tess
