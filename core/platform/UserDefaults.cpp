#include "core/platform/UserDefaults.h"

#include "core/foundation/Unimplemented.h"

#include <map>
#include <memory>
#include <mutex>

namespace tess {

UserDefaults UserDefaults::inMemory() {
    struct Values {
        std::mutex mutex;
        std::map<std::string, bool> flags;
    };
    auto values = std::make_shared<Values>();
    UserDefaults defaults;
    defaults.boolForKey = [values](const std::string& key) {
        std::lock_guard lock(values->mutex);
        auto found = values->flags.find(key);
        return found != values->flags.end() && found->second;
    };
    defaults.setBool = [values](bool value, const std::string& key) {
        std::lock_guard lock(values->mutex);
        values->flags[key] = value;
        return true;
    };
    return defaults;
}

UserDefaults UserDefaults::liveValue() {
    UserDefaults defaults;
    defaults.boolForKey = [](const std::string&) -> bool { unimplemented("standardDefaults.boolForKey"); };
    defaults.setBool = [](bool, const std::string&) -> bool { unimplemented("standardDefaults.setBool"); };
    return defaults;
}

}  // namespace tess
