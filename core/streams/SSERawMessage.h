#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tess {

// The JSON object carried by one event of a stream's feed.
struct SSERawMessage {
    std::optional<std::string> enc;  // ciphertext and tag, hexadecimal
    std::optional<std::string> iv;   // nonce, hexadecimal
    std::optional<std::int64_t> seq;
    std::optional<std::string> type;  // absent for a message; "closed" or "expired"
    std::optional<std::string> sender;

    // Strict: a value of the wrong type (seq as a text or a fraction) throws JsonError.
    static SSERawMessage fromJson(const nlohmann::json& json);
    // The same, moving the texts out of `json` instead of copying them: the ciphertext is most
    // of an event's bytes.
    static SSERawMessage fromJson(nlohmann::json&& json);
    bool operator==(const SSERawMessage&) const = default;
};

std::ostream& operator<<(std::ostream& os, const SSERawMessage& value);

}  // namespace tess
