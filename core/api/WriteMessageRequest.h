#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tess {

// One encrypted stream message: hexadecimal ciphertext-with-tag and nonce.
struct WriteMessageRequest {
    std::string encryptedContent;
    std::string iv;

    static WriteMessageRequest fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const WriteMessageRequest&) const = default;
};

std::ostream& operator<<(std::ostream& os, const WriteMessageRequest& value);

}  // namespace tess
