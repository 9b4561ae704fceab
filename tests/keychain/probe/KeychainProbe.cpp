// Drives the Secret Service keychain from a process of its own:
//   keychain_probe <service> load <account>          prints the value; exit 3 when absent
//   keychain_probe <service> save <account> <value>  exit 4 when not stored
//   keychain_probe <service> delete <account>
#include <cstring>
#include <iostream>
#include <string>

#include "core/platform/KeychainClient.h"

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    const tess::KeychainClient keychain = tess::KeychainClient::secretService(argv[1]);
    const std::string operation = argv[2];
    const std::string account = argv[3];
    if (operation == "load") {
        auto value = keychain.load(account, {});
        if (!value) return 3;
        std::cout << *value;
        return 0;
    }
    if (operation == "save" && argc == 5) {
        return keychain.save(argv[4], account, {}) ? 0 : 4;
    }
    if (operation == "delete") {
        keychain.delete_(account, {});
        return 0;
    }
    return 2;
}
