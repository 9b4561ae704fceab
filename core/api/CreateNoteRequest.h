#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tess {

// The body of note creation: the note's ciphertext and settings, never its secret.
struct CreateNoteRequest {
    std::string tokenId;
    std::string encryptedContent;
    std::string iv;
    std::int64_t maxViews = 0;
    std::optional<std::string> title;
    std::int64_t expiresIn = 0;
    std::string noteType;
    bool hasPassword = false;

    static CreateNoteRequest fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const CreateNoteRequest&) const = default;
};

std::ostream& operator<<(std::ostream& os, const CreateNoteRequest& value);

}  // namespace tess
