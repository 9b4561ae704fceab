#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tess {

// The service's answer when a note is revealed. When both `encryptedContent` and `iv` are present
// they are the hexadecimal ciphertext-with-tag and nonce of the note cipher.
struct NoteRevealResponse {
    std::optional<std::string> title;
    std::string content;
    std::optional<std::string> encryptedContent;
    std::optional<std::string> iv;
    std::int64_t viewCount = 0;
    std::int64_t maxViews = 0;
    bool destroyed = false;

    static NoteRevealResponse fromJson(const nlohmann::json& json);
    bool operator==(const NoteRevealResponse&) const = default;
};

std::ostream& operator<<(std::ostream& os, const NoteRevealResponse& value);

}  // namespace tess
