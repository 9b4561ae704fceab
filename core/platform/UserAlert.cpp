#include "core/platform/UserAlert.h"

#include "core/foundation/StderrLog.h"
#include "core/foundation/Unimplemented.h"

namespace tess {

UserAlert UserAlert::liveValue() {
    UserAlert alert;
    alert.show = [](const std::string& message) { StderrLog() << "Tessarin: " << message << '\n'; };
    return alert;
}

UserAlert UserAlert::testValue() {
    UserAlert alert;
    alert.show = [](const std::string&) { unimplemented("userAlert.show"); };
    return alert;
}

}  // namespace tess
