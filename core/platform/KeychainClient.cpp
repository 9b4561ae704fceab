#include "core/platform/KeychainClient.h"

#include "core/BuildConfig.h"

#include <map>
#include <memory>
#include <mutex>

namespace tess {

KeychainClient KeychainClient::liveValue() { return secretService(build::kKeychainService); }

KeychainClient KeychainClient::inMemory() {
    struct Items {
        std::mutex mutex;
        std::map<std::string, std::string> values;
    };
    auto items = std::make_shared<Items>();
    KeychainClient client;
    client.load = [items](const std::string& account, std::stop_token) -> std::optional<std::string> {
        std::lock_guard lock(items->mutex);
        auto found = items->values.find(account);
        if (found == items->values.end()) return std::nullopt;
        return found->second;
    };
    client.save = [items](const std::string& value, const std::string& account, std::stop_token) {
        std::lock_guard lock(items->mutex);
        items->values[account] = value;
        return true;
    };
    client.delete_ = [items](const std::string& account, std::stop_token) {
        std::lock_guard lock(items->mutex);
        items->values.erase(account);
        return true;
    };
    return client;
}

}  // namespace tess
