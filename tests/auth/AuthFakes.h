#pragma once
// Fakes of the keyring and the switches that keep a log of what was done to them, in order.

#include <atomic>
#include <functional>
#include <mutex>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/Unimplemented.h"
#include "core/platform/KeychainClient.h"
#include "core/platform/UserAlert.h"
#include "core/platform/UserDefaults.h"

namespace tess::test {

struct CallLog {
    std::mutex mutex;
    std::vector<std::string> entries;

    void add(std::string entry) {
        std::lock_guard lock(mutex);
        entries.push_back(std::move(entry));
    }
    std::vector<std::string> all() {
        std::lock_guard lock(mutex);
        return entries;
    }
};

// An in-memory keyring that logs every write as "save account=value" / "delete account".
inline KeychainClient loggingKeychain(std::shared_ptr<CallLog> log, KeychainClient inner = KeychainClient::inMemory()) {
    KeychainClient client = inner;
    client.save = [log, inner](const std::string& value, const std::string& account, std::stop_token stop) {
        log->add("save " + account + "=" + value);
        return inner.save(value, account, stop);
    };
    client.delete_ = [log, inner](const std::string& account, std::stop_token stop) {
        log->add("delete " + account);
        return inner.delete_(account, stop);
    };
    return client;
}

inline UserDefaults loggingDefaults(std::shared_ptr<CallLog> log, UserDefaults inner = UserDefaults::inMemory()) {
    UserDefaults defaults = inner;
    defaults.setBool = [log, inner](bool value, const std::string& key) {
        log->add("set " + key + "=" + (value ? "true" : "false"));
        return inner.setBool(value, key);
    };
    return defaults;
}

// Switches whose writes fail, as on a full disk, when `fails(key, value)` says so: they change
// nothing and answer false. Other writes, and every read, go to `inner`.
inline UserDefaults failingDefaults(UserDefaults inner, std::function<bool(const std::string& key, bool value)> fails) {
    UserDefaults defaults = inner;
    defaults.setBool = [inner, fails](bool value, const std::string& key) {
        return !fails(key, value) && inner.setBool(value, key);
    };
    return defaults;
}

// The alerts the user was shown, in order.
struct RecordingAlert {
    std::shared_ptr<CallLog> shown = std::make_shared<CallLog>();

    UserAlert client() const {
        UserAlert alert;
        alert.show = [shown = shown](const std::string& message) { shown->add(message); };
        return alert;
    }
    std::vector<std::string> all() const { return shown->all(); }
};

// A process that is killed: from its `killedAt`-th write on (keyring or switches, counted from
// 0), nothing more reaches the keyring or the settings file. Reads still answer: a dead process's
// reads change nothing stored.
struct KilledAtWrite {
    std::shared_ptr<std::atomic<int>> writes = std::make_shared<std::atomic<int>>(0);
    int killedAt = 0;

    bool alive() const { return (*writes)++ < killedAt; }
    // Writes tried so far, the dead ones included.
    int tried() const { return writes->load(); }

    KeychainClient keychain(const KeychainClient& stored) const {
        KeychainClient client = stored;
        client.save = [self = *this, stored](const std::string& value, const std::string& account,
                                             std::stop_token stop) {
            return self.alive() && stored.save(value, account, stop);
        };
        client.delete_ = [self = *this, stored](const std::string& account, std::stop_token stop) {
            return self.alive() && stored.delete_(account, stop);
        };
        return client;
    }
    UserDefaults defaults(const UserDefaults& stored) const {
        UserDefaults d = stored;
        // What a dead process goes on to do reaches nothing: it carries on as if its writes were made.
        d.setBool = [self = *this, stored](bool value, const std::string& key) {
            return !self.alive() || stored.setBool(value, key);
        };
        return d;
    }
};

// Fails the test when any operation is called.
inline KeychainClient untouchableKeychain() {
    KeychainClient client;
    client.load = [](const std::string&, std::stop_token) -> std::optional<std::string> {
        unimplemented("keychain.load");
    };
    client.save = [](const std::string&, const std::string&, std::stop_token) -> bool { unimplemented("keychain.save"); };
    client.delete_ = [](const std::string&, std::stop_token) -> bool { unimplemented("keychain.delete"); };
    return client;
}

inline UserDefaults untouchableDefaults() {
    UserDefaults defaults;
    defaults.boolForKey = [](const std::string&) -> bool { unimplemented("standardDefaults.boolForKey"); };
    defaults.setBool = [](bool, const std::string&) -> bool { unimplemented("standardDefaults.setBool"); };
    return defaults;
}

}  // namespace tess::test
