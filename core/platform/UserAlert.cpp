#include "core/platform/UserAlert.h"

#include <iostream>

#include "core/foundation/Unimplemented.h"

namespace tess {

UserAlert UserAlert::liveValue() {
    UserAlert alert;
    alert.show = [](const std::string& message) { std::cerr << "Tessarin: " << message << std::endl; };
    return alert;
}

UserAlert UserAlert::testValue() {
    UserAlert alert;
    alert.show = [](const std::string&) { unimplemented("userAlert.show"); };
    return alert;
}

}  // namespace tess
